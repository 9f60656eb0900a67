// SPDX-License-Identifier: GPL-3.0-or-later
// The station record: one station of the headline with its fields, its recorder and the
// marks the merge and the rules keep. Tested by tests/directory/station_test.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "directory/station_recorder.h"

namespace tavimo {

// Rules start a recording only while fewer stations than this are recording.
constexpr int MaxAutoRecordings = 5;

// A station's pieces of the headline record, normally NAME=value, in headline order, read
// like a vector of strings. The position of the first entry of each field name the program
// reads is found once when the entries are assigned, so Value of such a name is one look-up;
// other names are looked for entry by entry. The index is a byte per known name.
class TStationFields {
 public:
  using value_type = std::string;
  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;
  using size_type = std::size_t;

  TStationFields() { first_.fill(kAbsent); }
  TStationFields(const TStationFields&) = default;
  TStationFields& operator=(const TStationFields&) = default;
  // What is moved from is left empty, its index with it.
  TStationFields(TStationFields&& other) noexcept;
  TStationFields& operator=(TStationFields&& other) noexcept;
  TStationFields& operator=(std::vector<std::string> entries);
  // The same in place, reusing the strings' buffers, which a station that is listed again
  // mostly fits into.
  void Assign(std::span<const std::string_view> pieces);

  operator const std::vector<std::string>&() const { return entries_; }
  const std::vector<std::string>& Entries() const { return entries_; }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const std::string* data() const { return entries_.data(); }
  size_type size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::string& operator[](size_type i) const { return entries_[i]; }
  const std::string& front() const { return entries_.front(); }
  const std::string& back() const { return entries_.back(); }

  // The rule of TLadioClass::FieldValue.
  std::string_view Value(std::string_view name) const;

 private:
  // The names that the program reads, the headline's seventeen, are listed in station.cpp.
  static constexpr std::size_t kKnownNameCount = 17;
  // A byte of the index: the position of the first entry of the name (below kBeyond), with
  // kCollated added when that entry's name is not printable ASCII (its "=" is looked for);
  // kBeyond when the first such entry lies at kBeyond or later; kAbsent when there is none.
  static constexpr std::uint8_t kBeyond = 0x7F;
  static constexpr std::uint8_t kCollated = 0x80;
  static constexpr std::uint8_t kAbsent = 0xFF;

  void Index();

  std::vector<std::string> entries_;
  std::array<std::uint8_t, kKnownNameCount> first_;  // per known name
};

// What the rules make of a station's row, worked out once per merge by the rule step and
// read by the list when it paints the row.
struct TRuleLook {
  std::uint64_t RulesChange = 0;  // the rule list's ChangeCount it was worked out for
  bool Coloured = false;          // Background and Foreground (0x00BBGGRR) replace the list's
  std::int32_t Background = 0;
  std::int32_t Foreground = 0;
  bool Denied = false;            // the row shows only "[Denied]"
  friend bool operator==(const TRuleLook&, const TRuleLook&) = default;
};

class TLadioClass {
 public:
  TLadioClass() = default;
  virtual ~TLadioClass();  // asks a running recorder to stop, does not wait
  TLadioClass(const TLadioClass&) = delete;
  TLadioClass& operator=(const TLadioClass&) = delete;

  // One entry per piece of the headline record, normally NAME=value, in headline order.
  TStationFields Fields;
  int ListIndex = 0;      // position in the table at the end of the last merge
  bool Notified = false;  // rule notifications were given; never cleared
  // Written with the table locked: by the rule step, or by the list when the rules changed
  // since (a cache of the rules' answer, hence mutable).
  mutable TRuleLook Look;

  // The value after the first "=" of the first entry whose name equals `name`, letter case
  // ignored; empty when no entry has that name. The view points into Fields.
  std::string_view FieldValue(std::string_view name) const { return Fields.Value(name); }

  // "http://" + srv + ":" + prt + mnt.
  std::string StreamURL() const;

  // The recorder is written by the thread that starts a recording and read by others.
  std::shared_ptr<TStationRecorder> Recorder() const;
  void SetRecorder(std::shared_ptr<TStationRecorder> recorder);
  bool IsRecording() const;
  void StopRecording();  // asks the recorder to end when IsRecording holds

 private:
  mutable std::mutex recorder_mutex_;  // guards recorder_
  std::shared_ptr<TStationRecorder> recorder_;
};

// The value of `name` in a list of NAME=value entries (the rule of TLadioClass::FieldValue).
std::string_view FieldValue(std::span<const std::string> fields, std::string_view name);
std::string_view FieldValue(std::span<const std::string_view> fields, std::string_view name);

}  // namespace tavimo
