// Helpers of the Qt audio tests: the core helpers, one QApplication per test process, and
// bounded waits that handle Qt events meanwhile.
#pragma once

#include <QApplication>

#include <chrono>
#include <functional>

#include "audio_core/audio_core_support.h"

namespace tavimo {

// The first QApplication of the process, made on first use (offscreen, by the test's ENV).
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "audio_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

// WaitUntil, handling Qt events between two tests.
inline bool WaitHandlingEvents(const std::function<bool()>& condition,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return WaitUntil(condition, timeout, [] {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  });
}

}  // namespace tavimo
