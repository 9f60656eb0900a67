// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the recording tests: stations on a headline fixture server, one recorder into
// "Rec/" of a folder of the test's own, and every recording ended after each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "audio/download_thread.h"
#include "audio/stream_recorder.h"
#include "audio/audio_core_support.h"
#include "fixtures/child_process.h"
#include "fixtures/headline_server.h"

namespace tavimo {

class RecorderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    stations_.clear();  // asks every recording to end
    EXPECT_TRUE(TDownloadThread::WaitForAllThreads(std::chrono::seconds(30)));
  }

  TLadioClass& Station(const std::string& mnt, const std::string& type, const std::string& nam) {
    stations_.push_back(MakeStation("127.0.0.1", server_.Port(), mnt, type, nam));
    return *stations_.back();
  }

  fixtures::TemporaryFolder folder_;
  std::string rec_ = folder_.Path() + "/Rec/";
  TStreamRecorder recorder_{rec_};
  fixtures::HeadlineServer server_;
  std::vector<std::unique_ptr<TLadioClass>> stations_;
};

}  // namespace tavimo
