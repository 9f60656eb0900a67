// SPDX-License-Identifier: GPL-3.0-or-later
// A recording whose stream is lost: without Reconnect it ends with its one file; with it the
// station stays recording and the stream, when it comes back, goes into a second file, and
// a stop ends it while it waits to try again. A GET answered 503 records nothing, and tries
// that never bring the stream back (503, or a server that drops every listener after a
// moment) make no file and end at the budget, which is said.
#include "audio/stream_recorder.h"

#include <gtest/gtest.h>

#include <mutex>

#include "audio/audio_core_support.h"
#include "fixtures/bursty_stream_server.h"
#include "fixtures/child_process.h"

namespace tavimo {
namespace {

using fixtures::BurstyStreamServer;
using namespace std::chrono_literals;

constexpr auto kBound = 60s;

std::size_t FilesWithData(const std::string& folder) {
  std::size_t count = 0;
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) return 0;
  for (const auto& file : FilesIn(folder)) count += std::filesystem::file_size(file, error) > 0 ? 1 : 0;
  return count;
}

TEST(RecordingReconnectTest, ALostStreamEndsTheRecordingOrWithReconnectGoesOnInANewFile) {
  for (const bool reconnect : {false, true}) {
    SCOPED_TRACE(reconnect ? "Reconnect=1" : "Reconnect=0");
    fixtures::TemporaryFolder folder;
    const std::string rec = folder.Path() + "/Rec/";
    BurstyStreamServer server({0ms, 0ms, 16, BurstyStreamServer::kBytesPerSecond});
    TStreamRecorder recorder(rec);
    recorder.SetReconnect(reconnect);
    auto station = MakeStation("127.0.0.1", server.Port(), BurstyStreamServer::kMount, "audio/mpeg", "live");
    const auto recording = recorder.StartRecording(*station, "");
    ASSERT_TRUE(WaitUntil([&] { return FilesWithData(rec) == 1; }, kBound));

    server.DropListeners();  // the server ends the stream
    if (!reconnect) {
      ASSERT_TRUE(WaitUntil([&] { return recording->Ended(); }, kBound));
      EXPECT_FALSE(station->IsRecording());
      WaitUntil([] { return false; }, 2s);  // past the first try a reconnect would make
      EXPECT_EQ(FilesIn(rec).size(), 1u);
      continue;
    }
    ASSERT_TRUE(WaitUntil([&] { return FilesWithData(rec) == 2; }, kBound));
    EXPECT_TRUE(station->IsRecording());
    EXPECT_EQ(server.Accepted(), 2);  // the HEAD is answered and closed, not counted

    server.Refuse(true);
    server.DropListeners();
    ASSERT_TRUE(WaitUntil([&] { return server.Accepted() == 2 && !recording->Ended(); }, kBound));
    WaitUntil([] { return false; }, 1500ms);  // a refused try or two
    EXPECT_TRUE(station->IsRecording());  // it still waits for its stream
    const auto stop = std::chrono::steady_clock::now();
    recorder.StopRecording(*station);
    ASSERT_TRUE(WaitUntil([&] { return recording->Ended(); }, kBound));
    EXPECT_LT(std::chrono::steady_clock::now() - stop, 2s);
    EXPECT_EQ(FilesWithData(rec), 2u);
  }
  EXPECT_TRUE(TDownloadThread::WaitForAllThreads(30s));
}

// What a recording said, from its thread.
class Said {
 public:
  std::shared_ptr<TRecordingFailureReport> Receiver() {
    auto report = std::make_shared<TRecordingFailureReport>();
    report->Set([this](std::string message) {
      std::lock_guard lock(mutex_);
      said_.push_back(std::move(message));
    });
    return report;
  }
  std::vector<std::string> All() {
    std::lock_guard lock(mutex_);
    return said_;
  }

 private:
  std::mutex mutex_;  // guards said_
  std::vector<std::string> said_;
};

// A server that answers the HEAD with 200 and the GET with 503 gives no recording, with
// Reconnect too: it is said at once, and no file stays.
TEST(RecordingReconnectTest, AGetAnsweredWithAnErrorRecordsNothingAndSaysSo) {
  fixtures::TemporaryFolder folder;
  const std::string rec = folder.Path() + "/Rec/";
  BurstyStreamServer server({0ms, 0ms, 16, 0});
  server.AnswerGets(503);
  TStreamRecorder recorder(rec);
  recorder.SetReconnect(true);
  Said said;
  const auto report = said.Receiver();
  recorder.SetFailureReport([&report](std::string message) { report->Report(std::move(message)); });
  auto station = MakeStation("127.0.0.1", server.Port(), BurstyStreamServer::kMount, "audio/mpeg", "refused");
  const auto recording = recorder.StartRecording(*station, "");
  ASSERT_TRUE(WaitUntil([&] { return recording->Ended(); }, kBound));
  EXPECT_EQ(server.Requests(), 2);  // the HEAD and the GET
  EXPECT_TRUE(FilesIn(rec).empty());
  ASSERT_EQ(said.All().size(), 1u);
  EXPECT_EQ(said.All()[0], RecordingStartFailureText(server.Url(), "サービスを利用できません (503)"));
  recorder.SetFailureReport(nullptr);
  // Ended comes before the thread has counted itself out: the process may not end before it.
  EXPECT_TRUE(TDownloadThread::WaitForAllThreads(30s));
}

// After a loss, tries that never bring the stream back for TDownloadThread::kReturnTime make
// no file and end when the budget is spent, which is said; a first file under
// TDownloadThread::kReturnBytes goes too. A stream that comes back for longer goes into new
// files, none of them a scrap.
TEST(RecordingReconnectTest, OnlyAStreamThatIsBackForSecondsCountsAsAReturn) {
  struct Case {
    const char* name;
    std::chrono::milliseconds drop_after;  // of every listener; 0: only when asked
    int get_status_after_loss;
    bool comes_back;
    std::size_t first_files;  // what the first try leaves
  };
  const Case cases[] = {
      {"GET 503 after the loss", 0ms, 503, false, 1},
      {"dropped after 0.5 s", 500ms, 0, false, 1},
      {"dropped after 0.1 s, a scrap", 100ms, 0, false, 0},
      {"dropped after 4.5 s", 4500ms, 0, true, 1},
  };
  constexpr auto kBudget = 7s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TemporaryFolder folder;
    const std::string rec = folder.Path() + "/Rec/";
    BurstyStreamServer server({0ms, 0ms, 16, 0, c.drop_after});
    Said said;
    TRecordingJob job;
    job.Url = server.Url();
    job.Folder = rec;
    job.CreateFolder = true;
    job.BaseName = "flap";
    job.Extension = "mp3";
    job.Failures = said.Receiver();
    job.Reconnect = true;
    job.ReconnectBudget = kBudget;
    TDownloadThread recording(job);
    if (c.first_files == 1) {
      ASSERT_TRUE(WaitUntil([&] {
        const auto files = FilesIn(rec);
        std::error_code error;
        return files.size() == 1 && std::filesystem::file_size(files[0], error) >= TDownloadThread::kReturnBytes;
      }, kBound));
    }
    if (c.get_status_after_loss != 0) {
      server.AnswerGets(c.get_status_after_loss);
      server.DropListeners();
    }
    if (c.comes_back) {
      ASSERT_TRUE(WaitUntil([&] { return FilesWithData(rec) >= 3; }, kBound));
      recording.RequestStop();
      ASSERT_TRUE(WaitUntil([&] { return recording.Ended(); }, kBound));
      for (const auto& file : FilesIn(rec))
        EXPECT_GE(std::filesystem::file_size(file), TDownloadThread::kReturnBytes) << file;
      EXPECT_TRUE(said.All().empty());
      continue;
    }
    const auto lost = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return recording.Ended(); }, kBound));
    EXPECT_LT(std::chrono::steady_clock::now() - lost, kBudget + 5s);
    // The first HEAD and GET, then a HEAD and a GET for each of the few tries the budget holds.
    EXPECT_GE(server.Requests(), 2 + 2 * 2);
    EXPECT_LE(server.Requests(), 2 + 2 * 5);
    EXPECT_EQ(FilesIn(rec).size(), c.first_files);
    ASSERT_EQ(said.All().size(), 1u);
    EXPECT_EQ(said.All()[0], "録音を終えました（7 秒のうちにストリームが戻りません）：" + server.Url());
  }
  EXPECT_TRUE(TDownloadThread::WaitForAllThreads(30s));
}

}  // namespace
}  // namespace tavimo
