// SPDX-License-Identifier: GPL-3.0-or-later
// Where a recording thread reports that its file could not be created or written, that its
// stream stalled, or that it could not start (with the request's failure in Japanese, as
// HttpErrorText says it): one receiver, replaced or cleared while recordings run. Tested by
// tests/audio/stream_recorder_test.cpp.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "http/http_error_text.h"

namespace tavimo {

// "録音を始められません（WHY）：URL", WHY as HttpErrorText gives it.
inline std::string RecordingStartFailureText(const std::string& url, const std::string& why) {
  return "録音を始められません（" + why + "）：" + url;
}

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
