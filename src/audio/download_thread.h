// SPDX-License-Identifier: GPL-3.0-or-later
// One station's recording: its stream written into a file, byte for byte as it arrives, on
// a thread of its own. Tested by tests/audio/stream_recorder_test.cpp and
// tests/audio/stream_recorder_icecast_test.cpp.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "audio/recording_failure_report.h"
#include "directory/station_recorder.h"

namespace tavimo {

// What a recording needs to know; set up by TStreamRecorder::StartRecording.
struct TRecordingJob {
  std::string Url;
  std::string Folder;       // UTF-8 path
  bool CreateFolder = false;  // the recording folder is made when a recording needs it
  std::string BaseName;     // CP932, already safe (SafeFileName)
  std::string Extension;
  // Told, with the path and the system's reason, when the file cannot be created or written.
  std::shared_ptr<TRecordingFailureReport> Failures;
  // A recording that receives no byte for this long ends, keeps its file and says so.
  std::chrono::milliseconds StallTimeout = std::chrono::seconds(60);
  // Settings.ini [Recording] Reconnect=1: a stream that ends, fails or stalls is tried again
  // on the player's schedule for ReconnectBudget after each loss, and a stream that is back
  // (TDownloadThread::kReturnTime) goes into a new file; the station counts as recording
  // meanwhile. A spent budget ends the recording and is reported.
  bool Reconnect = false;
  std::chrono::milliseconds ReconnectBudget = std::chrono::minutes(3);
  // Started by a rule, not by the user's 録音: only such a recording may a rule stop.
  bool Automatic = false;
  // Counts this recording from construction until its work is over (Active), when set.
  std::shared_ptr<std::atomic<int>> ActiveCount;
};

// The station record holds this object as its Recorder. The thread shares the recording's
// state with it, never the object or the station, so whichever goes first the other touches
// nothing freed. Dropping the object (its station is destroyed, or a new recording replaces
// an ended one) asks the recording to end; nothing waits for it.
//
// The work: Running set; the file name built with the start time; HEAD. A 200 creates the
// file (never an existing one: the next free name, "NAME(time) (2).ext" and so on) and a
// GET writes the body into it as it arrives. A HEAD answered 400, 405 or 501 (servers that reject the method, icecast among them) is followed
// by the GET alone, which records, and creates the file, only when its status is 200. Any
// other status records nothing. A file the recording created and wrote no byte to is
// removed at its end; a file that cannot be created or written is reported. A file that is
// removed or replaced while it is written (its identity against its path's, checked every
// kFileCheckInterval while bytes come) is reported and the recording goes on in a new file,
// named as a new recording, in its folder made again. A GET answered with a status but 200
// records nothing and is reported. A stop request ends the transfer within about a second, also
// while the server sends nothing; so does a stall of the job's StallTimeout without a byte
// (from the start, and after each byte), which is reported. Running is cleared last; then
// Ended holds.
class TDownloadThread : public TStationRecorder {
 public:
  // Creates the HTTP client and starts the thread at once. Throws HttpError when no curl
  // handle can be made and std::system_error when no thread can be started.
  explicit TDownloadThread(TRecordingJob job);
  ~TDownloadThread() override;  // asks the recording to end
  TDownloadThread(const TDownloadThread&) = delete;
  TDownloadThread& operator=(const TDownloadThread&) = delete;

  bool Running() const override;
  bool Active() const override;  // from construction until the work is over
  void RequestStop() override;  // in any state: also before the work has begun
  bool Ended() const;           // the work is over
  bool StopRequested() const;   // asked to end, maybe not ended yet
  bool Automatic() const { return automatic_; }  // TRecordingJob::Automatic

  // A reconnect's stream is back once its bytes have come for kReturnTime and number at
  // least kReturnBytes (a quarter of a second of 128 kb/s), or kHoldLimit came sooner. Until
  // then they are held in memory and no file is made: a server that drops every listener
  // after a moment leaves no scraps of a few bytes, and its tries spend the budget. With
  // Reconnect, the first file is removed as well when the stream is lost before it holds
  // kReturnBytes.
  static constexpr std::chrono::seconds kReturnTime{3};
  static constexpr std::size_t kReturnBytes = 4096;
  static constexpr std::size_t kHoldLimit = 1 << 20;
  // How often a recording compares its file with its path (one fstat and one stat).
  static constexpr std::chrono::seconds kFileCheckInterval{1};

  // Waits until no recording thread of the process runs any more; false on time-out.
  // Shutdown uses it (after the station records have asked their recorders to end) so that
  // no recording outlives the HTTP library; tests use it to end clean.
  static bool WaitForAllThreads(std::chrono::milliseconds timeout);

  // How an ended recording went: its stream ended (Completed), it was asked to end
  // (Stopped: the user, a rule, its station leaving, the end), or it failed (Failed, with
  // the reason in Progress::Failure).
  enum class Result { Completed, Stopped, Failed };

  // What a recording has done so far, for the recordings window.
  struct Progress {
    std::string Path;  // UTF-8; empty until the file exists
    std::uint64_t Bytes = 0;
    std::chrono::steady_clock::time_point Started, LastByte;  // LastByte: Started before any
    bool StopRequested = false;
    bool Ended = false;
    // Once Ended: the result, when the work ended, and why it failed (Japanese, UTF-8).
    Result Outcome = Result::Completed;
    std::chrono::steady_clock::time_point Finished;
    std::string Failure;
  };
  Progress ReadProgress() const { return ReadProgress(*state_); }

  struct State {
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::atomic<std::uint64_t> bytes{0};
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::atomic<std::chrono::steady_clock::rep> last_byte{started.time_since_epoch().count()};
    std::atomic<Result> result{Result::Completed};               // set before ended
    std::atomic<std::chrono::steady_clock::rep> finished{0};     // set before ended
    mutable std::mutex path_mutex;  // guards path and failure
    std::string path;
    std::string failure;  // why the last try failed; empty when it did not
  };
  // The state outlives this object (the thread holds it too): the recorder keeps it to list
  // a recording after its station dropped it.
  std::shared_ptr<State> SharedState() const { return state_; }
  static Progress ReadProgress(const State& state);

 private:
  std::shared_ptr<State> state_;
  bool automatic_ = false;
};

}  // namespace tavimo
