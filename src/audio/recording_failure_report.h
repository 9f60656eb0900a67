// Where a recording thread reports that its file could not be created or written, or that
// its stream stalled: one receiver, replaced or cleared while recordings run. Tested by
// tests/audio/stream_recorder_test.cpp.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace tavimo {

class TRecordingFailureReport {
 public:
  using Receiver = std::function<void(std::string message)>;

  // Once Set returns, the old receiver is not running and is never called again.
  void Set(Receiver receiver) {
    std::lock_guard lock(mutex_);
    receiver_ = std::move(receiver);
  }
  // From a recording thread; nothing when no receiver is set.
  void Report(std::string message) {
    std::lock_guard lock(mutex_);
    if (receiver_) receiver_(std::move(message));
  }

 private:
  std::mutex mutex_;  // guards receiver_, held during a call
  Receiver receiver_;
};

}  // namespace tavimo
