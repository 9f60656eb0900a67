// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the audio tests, without Qt: station records built from fields, bounded waits
// for a condition, stream opens awaited, levels and file listings, and the icecast2 and
// PulseAudio pair of a suite.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_engine.h"
#include "directory/station.h"
#include "fixtures/files.h"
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

// Polls `condition` until it holds or `timeout` passes; `between` runs between two tests
// (a Qt test handles its events there).
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10),
                      const std::function<void()>& between = {}) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (between) between();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polling interval
  }
  return true;
}

// The reports of the streams of one test, as the engine's worker gives them.
class StreamReports {
 public:
  struct Report {
    TStreamHandle handle;
    TStreamEvent event;
    std::string error;
  };

  TStreamCallback Callback() {
    return [this](TStreamHandle handle, TStreamEvent event, const std::string& error) {
      {
        std::lock_guard lock(mutex_);
        reports_.push_back({handle, event, error});
      }
      arrived_.notify_all();
    };
  }
  // The first report of `handle` within `timeout`.
  std::optional<Report> Await(TStreamHandle handle, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::optional<Report> found;
    arrived_.wait_for(lock, timeout, [&] {
      for (const Report& report : reports_) {
        if (report.handle == handle) found = report;
      }
      return found.has_value();
    });
    return found;
  }
  std::vector<Report> All() {
    std::lock_guard lock(mutex_);
    return reports_;
  }

 private:
  std::mutex mutex_;  // guards reports_
  std::condition_variable arrived_;
  std::vector<Report> reports_;
};

// A stream opened and awaited: its handle once it is ready, 0 otherwise (with the reason).
struct OpenResult {
  TStreamHandle handle = 0;
  std::string error;
};
inline OpenResult OpenAndWait(TAudioEngine& engine, StreamReports& reports, const std::string& url,
                              bool aac_path = false,
                              std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const TStreamHandle handle = aac_path ? engine.AacStreamCreateURL(url, reports.Callback())
                                        : engine.StreamCreateURL(url, reports.Callback());
  if (handle == 0) return {0, "no handle"};
  const auto report = reports.Await(handle, timeout);
  if (!report) return {0, "no report"};
  if (report->event != TStreamEvent::Ready) {
    engine.StreamFree(handle);
    return {0, report->error};
  }
  return {handle, {}};
}

// The level of the second half of a monitor recording: the first half may still hold what
// the sink had buffered before the change under test.
inline double TailRms(const std::vector<std::int16_t>& samples) {
  const std::size_t half = samples.size() / 2 & ~std::size_t{1};
  return fixtures::Rms(std::vector<std::int16_t>(samples.begin() + static_cast<long>(half), samples.end()));
}

using fixtures::FilesIn;
using fixtures::ReadFile;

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
