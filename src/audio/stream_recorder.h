// Starting and stopping stations' recordings, from the record button (UI thread) and from
// the rules' actions (headline thread), and the record button's steps.
// Tested by tests/audio/stream_recorder_test.cpp.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "audio/download_thread.h"
#include "directory/station.h"

namespace tavimo {

// One per program, shared by every caller, so that a station never gets two recorders.
// The caller of StartRecording and StopRecording keeps the station record alive and its
// fields unchanged during the call (it holds the station table's lock).
class TStreamRecorder {
 public:
  // `recording_folder`: UTF-8 path of the default folder ("Rec/" in the program folder),
  // created when a recording needs it.
  explicit TStreamRecorder(std::string recording_folder);

  // Nothing new when the station has a recorder that has not ended (also one whose work has
  // not begun yet). `folder` is a rule's folder, UTF-8 (the rules convert it); empty means
  // the recording folder.
  // Returns the station's recorder. Throws what TDownloadThread's constructor throws.
  std::shared_ptr<TDownloadThread> StartRecording(TLadioClass& station, std::string_view folder);
  // Asks the station's recording to end, also one whose work has not begun; returns at once.
  void StopRecording(TLadioClass& station);

  // `down` is the state the click has just given ToolRecord; `station` the selection
  // (null: none). A start waits, handling the application's events, until the recording
  // runs or has already ended. `table_mutex` is held while the station is read, never
  // during the wait. Returns the state ToolRecord must show.
  bool ToolRecordClick(bool down, TLadioClass* station, std::recursive_mutex& table_mutex,
                       const std::function<void()>& repaint_list);

  const std::string& RecordingFolder() const { return recording_folder_; }

 private:
  std::string recording_folder_;
  std::mutex start_mutex_;  // makes the test for a present recorder and the new one a unit
};

}  // namespace tavimo
