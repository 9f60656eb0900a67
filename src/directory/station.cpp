// Station record operations.
#include "directory/station.h"

#include <optional>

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

// The texts EqualIgnoringCase compares without the collator.
constexpr bool IsPrintableAscii(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte <= 0x7E;
}

bool IsPrintableAscii(std::string_view text) {
  for (const char c : text)
    if (!IsPrintableAscii(c)) return false;
  return true;
}

// A printable ASCII name of one to four bytes, lower-cased, in one word; no byte of such a
// name is zero, so names of different lengths differ.
constexpr std::optional<std::uint32_t> PackedName(std::string_view name) {
  if (name.empty() || name.size() > 4) return std::nullopt;
  std::uint32_t packed = 0;
  for (const char c : name) {
    if (!IsPrintableAscii(c)) return std::nullopt;
    packed = packed << 8 | static_cast<unsigned char>(AsciiLowerByte(c));
  }
  return packed;
}

}  // namespace

std::string_view FieldValue(std::span<const std::string> fields, std::string_view name) {
  return FindFieldValue(fields, name);
}

std::string_view FieldValue(std::span<const std::string_view> fields, std::string_view name) {
  return FindFieldValue(fields, name);
}

int TStationFields::KnownSlot(std::string_view name) {
  static constexpr std::array<std::uint32_t, kKnownNames.size()> kPacked = [] {
    std::array<std::uint32_t, kKnownNames.size()> words{};
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = *PackedName(kKnownNames[i]);
    return words;
  }();
  const std::optional<std::uint32_t> word = PackedName(name);
  if (!word) return -1;
  for (std::size_t i = 0; i < kPacked.size(); ++i)
    if (kPacked[i] == *word) return static_cast<int>(i);
  return -1;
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
  first_.fill(kAbsent);
  std::size_t unfound = first_.size();
  for (std::size_t i = 0; i < entries_.size() && unfound > 0; ++i) {
    const std::string_view entry = entries_[i];
    const std::size_t equals = FindText(entry, "=");
    if (equals == std::string_view::npos) continue;
    const std::string_view name = entry.substr(0, equals);
    const std::uint8_t position = i < kBeyond ? static_cast<std::uint8_t>(i) : kBeyond;
    if (IsPrintableAscii(name)) {
      const int slot = KnownSlot(name);
      if (slot >= 0 && first_[static_cast<std::size_t>(slot)] == kAbsent) {
        first_[static_cast<std::size_t>(slot)] = position;  // its "=" follows the known name
        --unfound;
      }
      continue;
    }
    // The collator may find such a name equal to a known one (full-width letters, bytes it
    // ignores). Keys are equal exactly when EqualIgnoringCase holds: one key for the name
    // instead of a collation per known name.
    static const std::array<std::string, kKnownNames.size()> known_keys = [] {
      std::array<std::string, kKnownNames.size()> keys;
      for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = IgnoringCaseKey(kKnownNames[k]);
      return keys;
    }();
    const std::string key = IgnoringCaseKey(name);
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
  const int slot = KnownSlot(name);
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
  std::lock_guard lock(recorder_mutex_);
  recorder_ = std::move(recorder);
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
