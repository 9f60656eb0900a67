// SPDX-License-Identifier: GPL-3.0-or-later
// Starting and stopping stations' recordings, from the record button (UI thread) and from
// the rules' actions (headline thread), and the list of this session's recordings. Tested by
// tests/audio/stream_recorder_test.cpp and tests/app/recordings/recordings_dlg_test.cpp.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // the recording folder. `automatic`: a rule starts it (TRecordingJob::Automatic).
  // Returns the station's recorder. Throws what TDownloadThread's constructor throws.
  std::shared_ptr<TDownloadThread> StartRecording(TLadioClass& station, std::string_view folder,
                                                  bool automatic = false);
  // Asks the station's recording to end, also one whose work has not begun; returns at once.
  void StopRecording(TLadioClass& station);

  // A recording started here, running or ended, as the recordings window lists it.
  struct TRecording {
    std::uint64_t Id = 0;  // 1, 2, ... in the order of the starts
    std::string Name;      // the station's NAM at the start, CP932
    std::string Bit;       // its BIT (the bit rate it announces) at the start, CP932
    bool Automatic = false;
    TDownloadThread::Progress Progress;  // as it was when the list was read
  };
  // This session's recordings, the oldest first: every one that has not ended and the last
  // kKeptEnded that have. Takes no lock a recording or a merge holds for long.
  std::vector<TRecording> Recordings() const;
  static constexpr std::size_t kKeptEnded = 200;
  // Asks the recording `id` to end (also after its station dropped it); false when it is not
  // listed or has ended.
  bool StopRecording(std::uint64_t id);

  const std::string& RecordingFolder() const { return recording_folder_; }

  // The recordings started here whose work is not over (TDownloadThread::Active), those
  // whose station has left included: what the limit of automatic recordings counts. Constant
  // time, so the rules may ask it for every station of a merge.
  int ActiveCount() const { return active_->load(); }

  // Receives, on a recording's thread, a message (UTF-8) for the user when a recording ends
  // on a fault of its own: its file cannot be created or written. Once this returns, the
  // previous receiver is never called again; an empty one drops the messages.
  void SetFailureReport(TRecordingFailureReport::Receiver receiver) {
    failures_->Set(std::move(receiver));
  }
  // How long the recordings started from now on wait for a byte before they end (60 s).
  void SetStallTimeout(std::chrono::milliseconds timeout);
  // Whether the recordings started from now on follow their station's stream when it comes
  // back after a loss, into a new file (TRecordingJob::Reconnect; off by default).
  void SetReconnect(bool reconnect);

 private:
  // Lists a recording just started.
  void Keep(const TLadioClass& station, const TDownloadThread& recording, bool automatic);

  std::string recording_folder_;
  std::mutex start_mutex_;  // makes the test for a present recorder and the new one a unit
  std::chrono::milliseconds stall_timeout_ = TRecordingJob{}.StallTimeout;  // guarded by start_mutex_
  bool reconnect_ = false;                                                    // guarded by start_mutex_
  std::shared_ptr<TRecordingFailureReport> failures_ = std::make_shared<TRecordingFailureReport>();
  // Shared with the recordings, which count themselves out when their work ends.
  std::shared_ptr<std::atomic<int>> active_ = std::make_shared<std::atomic<int>>(0);

  struct Started {
    std::uint64_t Id;
    std::string Name, Bit;
    bool Automatic;
    std::shared_ptr<TDownloadThread::State> State;  // outlives the recording's object
  };
  mutable std::mutex started_mutex_;  // guards started_ and last_id_; held for no I/O
  std::deque<Started> started_;
  std::uint64_t last_id_ = 0;
};

}  // namespace tavimo
