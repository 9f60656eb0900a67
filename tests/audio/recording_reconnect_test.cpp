// A recording whose stream is lost: without Reconnect it ends with its one file; with it the
// station stays recording and the stream, when it comes back, goes into a second file, and
// a stop ends it while it waits to try again.
#include "audio/stream_recorder.h"

#include <gtest/gtest.h>

#include "audio/audio_core_support.h"
#include "fixtures/bursty_stream_server.h"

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

}  // namespace
}  // namespace tavimo
