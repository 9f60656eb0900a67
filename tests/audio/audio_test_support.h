// Helpers of the audio tests: station records built from fields, one QApplication per test
// process, bounded waits for a condition, and file listings.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_engine.h"
#include "directory/station.h"
#include "fixtures/icecast_server.h"
#include "fixtures/pulse_server.h"

namespace tavimo {

inline std::unique_ptr<TLadioClass> MakeStation(const std::string& srv, int port,
                                                const std::string& mnt, const std::string& type,
                                                const std::string& nam) {
  auto station = std::make_unique<TLadioClass>();
  station->Fields = {"SRV=" + srv, "PRT=" + std::to_string(port), "MNT=" + mnt, "TYPE=" + type,
                     "NAM=" + nam};
  return station;
}

// The first QApplication of the process, made on first use (offscreen, by the test's ENV).
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "audio_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

// Polls `condition` until it holds or `timeout` passes; Qt events are handled meanwhile
// when an application exists.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polling interval
  }
  return true;
}

// The level of the second half of a monitor recording: the first half may still hold what
// the sink had buffered before the change under test.
inline double TailRms(const std::vector<std::int16_t>& samples) {
  const std::size_t half = samples.size() / 2 & ~std::size_t{1};
  return fixtures::Rms(std::vector<std::int16_t>(samples.begin() + static_cast<long>(half), samples.end()));
}

inline std::vector<std::filesystem::path> FilesIn(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    files.push_back(entry.path());
  }
  return files;
}

// One icecast2 and one PulseAudio server for every test of a suite (ctest runs each test in a
// process of its own, so that is one pair per test).
class AudioServersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    icecast_ = new fixtures::IcecastServer;
    pulse_ = new fixtures::PulseServer;
  }
  static void TearDownTestSuite() {
    delete icecast_;
    delete pulse_;
  }
  static TAudioOutput PulseOutput() {
    return {TAudioOutput::Kind::Pulse, pulse_->Address(), fixtures::PulseServer::kSink};
  }

  static inline fixtures::IcecastServer* icecast_ = nullptr;
  static inline fixtures::PulseServer* pulse_ = nullptr;
};

}  // namespace tavimo
