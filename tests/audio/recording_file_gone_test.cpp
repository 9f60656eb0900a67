// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings whose file goes while they record, against a live loopback stream: the folder
// removed under five recordings, and a file replaced by another. Each says so and goes on in
// a new file, named as a new recording, which grows; nothing of the user's is touched.
#include "audio/stream_recorder.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "audio/audio_core_support.h"
#include "fixtures/bursty_stream_server.h"
#include "fixtures/child_process.h"

namespace tavimo {
namespace {

using fixtures::BurstyStreamServer;
using namespace std::chrono_literals;

constexpr auto kBound = 60s;

std::map<std::filesystem::path, std::uintmax_t> Sizes(const std::string& folder) {
  std::map<std::filesystem::path, std::uintmax_t> sizes;
  std::error_code error;
  for (const auto& file : FilesIn(folder)) sizes[file] = std::filesystem::file_size(file, error);
  return sizes;
}

// `count` files with data in `folder`, each larger than it was in `before` (when listed there).
bool AllGrew(const std::string& folder, const std::map<std::filesystem::path, std::uintmax_t>& before,
             std::size_t count) {
  const auto now = Sizes(folder);
  if (now.size() != count) return false;
  for (const auto& [file, size] : now) {
    const auto was = before.find(file);
    if (size == 0 || (was != before.end() && size <= was->second)) return false;
  }
  return true;
}

class RecordingFileGoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_.SetFailureReport([this](std::string message) {
      std::lock_guard lock(mutex_);
      reports_.push_back(std::move(message));
    });
  }
  void TearDown() override {
    stations_.clear();
    EXPECT_TRUE(TDownloadThread::WaitForAllThreads(30s));
    recorder_.SetFailureReport(nullptr);
  }
  std::vector<std::string> Reports() {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  std::shared_ptr<TDownloadThread> Record(const std::string& name) {
    stations_.push_back(MakeStation("127.0.0.1", server_.Port(), BurstyStreamServer::kMount, "audio/mpeg", name));
    return recorder_.StartRecording(*stations_.back(), "");
  }

  fixtures::TemporaryFolder folder_;
  const std::string rec_ = folder_.Path() + "/Rec/";
  BurstyStreamServer server_{{0ms, 0ms, 16, BurstyStreamServer::kBytesPerSecond}};
  TStreamRecorder recorder_{rec_};
  std::vector<std::unique_ptr<TLadioClass>> stations_;
  std::mutex mutex_;  // guards reports_
  std::vector<std::string> reports_;
};

TEST_F(RecordingFileGoneTest, ARemovedFolderIsMadeAgainAndEveryRecordingGoesOnInANewFile) {
  for (int i = 0; i < 5; ++i) Record("station " + std::to_string(i));
  ASSERT_TRUE(WaitUntil([&] { return AllGrew(rec_, {}, 5); }, kBound));
  std::filesystem::remove_all(rec_);  // rm -rf Rec

  ASSERT_TRUE(WaitUntil([&] { return Reports().size() == 5 && AllGrew(rec_, {}, 5); }, kBound));
  const auto sizes = Sizes(rec_);
  EXPECT_TRUE(WaitUntil([&] { return AllGrew(rec_, sizes, 5); }, kBound));  // they grow
  for (const std::string& report : Reports()) {
    EXPECT_TRUE(report.starts_with("録音ファイルが消されました：" + rec_ + "station ")) << report;
    EXPECT_NE(report.find("。新しいファイルに録音を続けます：" + rec_ + "station "), std::string::npos) << report;
  }
  for (const auto& station : stations_) EXPECT_TRUE(station->IsRecording());
}

TEST_F(RecordingFileGoneTest, AReplacedFileIsLeftAsItIsAndTheRecordingGoesOnInANewFile) {
  const auto recording = Record("replaced");
  ASSERT_TRUE(WaitUntil([&] { return AllGrew(rec_, {}, 1); }, kBound));
  const std::filesystem::path first = FilesIn(rec_)[0];
  std::filesystem::rename(first, folder_.Path() + "/moved.mp3");
  fixtures::WriteFile(first, "the user's own");

  ASSERT_TRUE(WaitUntil([&] { return Reports().size() == 1 && Sizes(rec_).size() == 2; }, kBound));
  EXPECT_EQ(Reports()[0], "録音ファイルが別のファイルに置き換えられました：" + first.string() +
                              "。新しいファイルに録音を続けます：" + recording->ReadProgress().Path);
  auto sizes = Sizes(rec_);
  sizes.erase(first);
  const std::filesystem::path second = sizes.begin()->first;
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::file_size(second) > sizes[second] + 1000; }, kBound));
  EXPECT_EQ(ReadFile(first), "the user's own");
  EXPECT_TRUE(recording->Running());
}

}  // namespace
}  // namespace tavimo
