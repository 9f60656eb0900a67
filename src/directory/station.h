// The station record: one station of the headline with its fields, its recorder and the
// marks the merge and the rules keep. Tested by tests/directory/station_test.cpp.
#pragma once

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

class TLadioClass {
 public:
  TLadioClass() = default;
  virtual ~TLadioClass();  // asks a running recorder to stop, does not wait
  TLadioClass(const TLadioClass&) = delete;
  TLadioClass& operator=(const TLadioClass&) = delete;

  // One entry per piece of the headline record, normally NAME=value, in headline order.
  std::vector<std::string> Fields;
  int ListIndex = 0;      // position in the table at the end of the last merge
  bool Notified = false;  // rule notifications were given; never cleared

  // The value after the first "=" of the first entry whose name equals `name`, letter case
  // ignored; empty when no entry has that name. The view points into Fields.
  std::string_view FieldValue(std::string_view name) const;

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
