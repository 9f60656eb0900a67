// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the Qt audio tests: the core helpers and bounded waits that handle Qt events
// meanwhile (the application object is the shared Qt test environment's).
#pragma once

#include <QApplication>

#include <chrono>
#include <functional>

#include "audio/audio_core_support.h"

namespace tavimo {

// WaitUntil, handling Qt events between two tests.
inline bool WaitHandlingEvents(const std::function<bool()>& condition,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return WaitUntil(condition, timeout, [] {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  });
}

}  // namespace tavimo
