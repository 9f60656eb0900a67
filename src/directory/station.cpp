// SPDX-License-Identifier: GPL-3.0-or-later
// Station record operations.
#include "directory/station.h"

#include "text/collation.h"
#include "text/cp932.h"

namespace tavimo {

namespace {

template <typename Entry>
std::string_view FindFieldValue(std::span<const Entry> fields, std::string_view name) {
  for (const std::string_view entry : fields) {
    const std::size_t equals = FindText(entry, "=");
    if (equals == std::string_view::npos) continue;
    if (EqualIgnoringCase(entry.substr(0, equals), name)) return entry.substr(equals + 1);
  }
  return {};
}

// The field names that the program reads (columns, sort, search, detail panel, copy, notices,
// recordings, playback): each has a byte in every station's index.
constexpr std::array<std::string_view, 17> kKnownNames = {
    "TIMS", "SRV", "PRT", "MNT", "TYPE", "NAM", "GNL",  "DESC", "SONG",
    "URL",  "CLN", "CLNS", "MAX", "BIT", "SMPL", "CHS", "DJ"};

// The texts EqualIgnoringCase compares without the collator.
constexpr bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

// A printable ASCII name of one to four bytes, lower-cased, in one word; no byte of such a
// name is zero, so names of different lengths differ. Zero for any other name.
constexpr std::uint32_t NameWord(std::string_view name) {
  if (name.empty() || name.size() > 4) return 0;
  std::uint32_t word = 0;
  for (const char c : name) {
    if (!IsPrintableAscii(static_cast<unsigned char>(c))) return 0;
    word = word << 8 | static_cast<unsigned char>(AsciiLowerByte(c));
  }
  return word;
}

// From a name's word to its place in kKnownNames by one multiplication: a multiplier under
// which the known words fall into different buckets, found when the program is compiled.
struct KnownNameHash {
  static constexpr int kBits = 6;
  std::uint32_t multiplier = 0;
  std::array<std::uint32_t, 1 << kBits> word{};  // of the known name in the bucket, or 0
  std::array<std::int8_t, 1 << kBits> slot{};

  constexpr int Bucket(std::uint32_t word) const {
    return static_cast<int>((word * multiplier) >> (32 - kBits));
  }
};

constexpr KnownNameHash MakeKnownNameHash() {
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
    KnownNameHash hash;
    hash.multiplier = multiplier;
    bool apart = true;
    for (std::size_t i = 0; i < kKnownNames.size() && apart; ++i) {
      const std::uint32_t word = NameWord(kKnownNames[i]);
      const auto bucket = static_cast<std::size_t>(hash.Bucket(word));
      apart = hash.word[bucket] == 0;
      hash.word[bucket] = word;
      hash.slot[bucket] = static_cast<std::int8_t>(i);
    }
    if (apart) return hash;
  }
}

constexpr KnownNameHash kKnownNameHash = MakeKnownNameHash();

// The place of the name with this word in kKnownNames, ASCII letter case ignored as
// EqualIgnoringCase compares printable ASCII; -1 for none.
int KnownSlot(std::uint32_t word) {
  const auto bucket = static_cast<std::size_t>(kKnownNameHash.Bucket(word));
  return word != 0 && kKnownNameHash.word[bucket] == word ? kKnownNameHash.slot[bucket] : -1;
}

}  // namespace

std::string_view FieldValue(std::span<const std::string> fields, std::string_view name) {
  return FindFieldValue(fields, name);
}

std::string_view FieldValue(std::span<const std::string_view> fields, std::string_view name) {
  return FindFieldValue(fields, name);
}

TStationFields::TStationFields(TStationFields&& other) noexcept
    : entries_(std::move(other.entries_)), first_(other.first_) {
  other.entries_.clear();
  other.first_.fill(kAbsent);
}

TStationFields& TStationFields::operator=(TStationFields&& other) noexcept {
  if (this != &other) {
    entries_ = std::move(other.entries_);
    first_ = other.first_;
    other.entries_.clear();
    other.first_.fill(kAbsent);
  }
  return *this;
}

TStationFields& TStationFields::operator=(std::vector<std::string> entries) {
  entries_ = std::move(entries);
  Index();
  return *this;
}

void TStationFields::Assign(std::span<const std::string_view> pieces) {
  entries_.resize(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) entries_[i].assign(pieces[i]);
  Index();
}

void TStationFields::Index() {
  static_assert(kKnownNames.size() == kKnownNameCount);
  first_.fill(kAbsent);
  std::size_t unfound = first_.size();
  for (std::size_t i = 0; i < entries_.size() && unfound > 0; ++i) {
    const std::string_view entry = entries_[i];
    const std::uint8_t position = i < kBeyond ? static_cast<std::uint8_t>(i) : kBeyond;
    // While the bytes are printable ASCII, each is a character, and the first "=" ends the
    // name; a name of such bytes equals a known one only as ASCII letters do.
    std::size_t equals = 0;
    std::uint32_t word = 0;  // NameWord of the name so far
    for (; equals < entry.size(); ++equals) {
      const auto byte = static_cast<unsigned char>(entry[equals]);
      if (byte == '=' || !IsPrintableAscii(byte)) break;
      word = equals < 4 ? word << 8 | static_cast<unsigned char>(AsciiLowerByte(entry[equals])) : 0;
    }
    if (equals == entry.size()) continue;  // no "="
    if (entry[equals] == '=') {
      const int slot = KnownSlot(word);
      if (slot >= 0 && first_[static_cast<std::size_t>(slot)] == kAbsent) {
        first_[static_cast<std::size_t>(slot)] = position;  // its "=" follows the known name
        --unfound;
      }
      continue;
    }
    // Another byte comes first: the collator compares this name, and may find it equal to a
    // known one (full-width letters, bytes it ignores). Keys are equal exactly when
    // EqualIgnoringCase holds: one key for the name instead of a collation per known name.
    equals = FindText(entry, "=");
    if (equals == std::string_view::npos) continue;
    static const std::array<std::string, kKnownNames.size()> known_keys = [] {
      std::array<std::string, kKnownNames.size()> keys;
      for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = IgnoringCaseKey(kKnownNames[k]);
      return keys;
    }();
    const std::string key = IgnoringCaseKey(entry.substr(0, equals));
    for (std::size_t slot = 0; slot < first_.size(); ++slot) {
      if (known_keys[slot] != key) continue;
      if (first_[slot] == kAbsent) {
        first_[slot] =
            position == kBeyond ? kBeyond : static_cast<std::uint8_t>(position | kCollated);
        --unfound;
      }
      break;
    }
  }
}

std::string_view TStationFields::Value(std::string_view name) const {
  const int slot = KnownSlot(NameWord(name));
  if (slot < 0) return tavimo::FieldValue(entries_, name);
  const std::uint8_t first = first_[static_cast<std::size_t>(slot)];
  if (first == kAbsent) return {};
  if (first == kBeyond) return tavimo::FieldValue(std::span(entries_).subspan(kBeyond), name);
  if (first & kCollated) {
    const std::string_view entry = entries_[first & ~kCollated];
    return entry.substr(FindText(entry, "=") + 1);
  }
  return std::string_view(entries_[first]).substr(name.size() + 1);
}

TLadioClass::~TLadioClass() { StopRecording(); }

std::string TLadioClass::StreamURL() const {
  std::string url = "http://";
  url += FieldValue("srv");
  url += ':';
  url += FieldValue("prt");
  url += FieldValue("mnt");
  return url;
}

std::shared_ptr<TStationRecorder> TLadioClass::Recorder() const {
  std::lock_guard lock(recorder_mutex_);
  return recorder_;
}

void TLadioClass::SetRecorder(std::shared_ptr<TStationRecorder> recorder) {
  {
    std::lock_guard lock(recorder_mutex_);
    recorder_ = std::move(recorder);
  }
  CountRecordingChange();
}

bool TLadioClass::IsRecording() const {
  const std::shared_ptr<TStationRecorder> recorder = Recorder();
  return recorder && recorder->Running();
}

void TLadioClass::StopRecording() {
  const std::shared_ptr<TStationRecorder> recorder = Recorder();
  if (recorder && recorder->Running()) recorder->RequestStop();
}

}  // namespace tavimo
