// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder against a real icecast2 server, which answers every HEAD with 400: more
// stations than the rules' limit record at once, every file grows, and stopping each one
// ends it, also while the server sends nothing.
#include <gtest/gtest.h>

#include "audio/stream_recorder.h"
#include "audio/audio_core_support.h"
#include "fixtures/child_process.h"
#include "fixtures/icecast_server.h"

namespace tavimo {
namespace {

using fixtures::IcecastServer;
using namespace std::chrono_literals;

std::uintmax_t SizeOf(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

TEST(StreamRecorderIcecastTest, ManyStationsRecordAtOnceAndStopPromptlyWhenStalled) {
  IcecastServer icecast;
  fixtures::TemporaryFolder folder;
  TStreamRecorder recorder(folder.Path() + "/Rec/");
  struct Mount {
    const char* mount;
    const char* type;
    const char* extension;
  };
  const Mount mounts[] = {{IcecastServer::kMp3Mount, "audio/mpeg", ".mp3"},
                          {IcecastServer::kOggMount, "application/ogg", ".ogg"},
                          {IcecastServer::kAacMount, "audio/aacp", ".m4a"}};
  constexpr int kStations = MaxAutoRecordings + 2;
  std::vector<std::unique_ptr<TLadioClass>> stations;
  std::vector<std::string> folders;
  for (int i = 0; i < kStations; ++i) {
    const Mount& mount = mounts[i % 3];
    // Each station its own mount point (a query string icecast ignores) and its own folder.
    stations.push_back(MakeStation("127.0.0.1", icecast.Port(),
                                   std::string(mount.mount) + "?station=" + std::to_string(i),
                                   mount.type, "station " + std::to_string(i)));
    folders.push_back(folder.Path() + "/s" + std::to_string(i));
    std::filesystem::create_directory(folders.back());
    recorder.StartRecording(*stations.back(), folders.back());
  }
  const auto file_of = [&](int i) {
    const auto files = FilesIn(folders[i]);
    return files.size() == 1 ? files[0] : std::filesystem::path();
  };
  std::vector<std::uintmax_t> sizes(kStations);
  ASSERT_TRUE(WaitUntil([&] {
    for (int i = 0; i < kStations; ++i) {
      if (!stations[i]->IsRecording() || file_of(i).empty() || SizeOf(file_of(i)) == 0) return false;
    }
    return true;
  }, 15s));
  for (int i = 0; i < kStations; ++i) {
    sizes[i] = SizeOf(file_of(i));
    EXPECT_EQ(file_of(i).extension(), mounts[i % 3].extension);
  }
  // Past icecast's burst the files go on growing with the live stream.
  ASSERT_TRUE(WaitUntil([&] {
    for (int i = 0; i < kStations; ++i) {
      if (SizeOf(file_of(i)) <= sizes[i] + 8 * 1024) return false;
    }
    return true;
  }, 15s));

  icecast.StallFeeds();
  for (int i = 0; i < kStations; ++i) sizes[i] = SizeOf(file_of(i));
  for (auto& station : stations) recorder.StopRecording(*station);
  ASSERT_TRUE(WaitUntil([&] {
    for (auto& station : stations) {
      if (station->IsRecording()) return false;
    }
    return true;
  }, 60s));  // stalled feeds: only the stop can end them
  icecast.ResumeFeeds();
  stations.clear();
  EXPECT_TRUE(TDownloadThread::WaitForAllThreads(30s));
}

TEST(StreamRecorderIcecastTest, HeadRejectedWithStatus400StillRecordsThroughTheGet) {
  IcecastServer icecast;
  fixtures::TemporaryFolder folder;
  TStreamRecorder recorder(folder.Path() + "/Rec/");
  auto station = MakeStation("127.0.0.1", icecast.Port(), IcecastServer::kMp3Mount, "audio/mpeg", "ice");
  auto missing = MakeStation("127.0.0.1", icecast.Port(), "/none.mp3", "audio/mpeg", "none");
  const auto recording = recorder.StartRecording(*station, "");
  const auto not_found = recorder.StartRecording(*missing, "");
  ASSERT_TRUE(WaitUntil([&] {
    const auto files = FilesIn(folder.Path() + "/Rec");
    return files.size() == 1 && SizeOf(files[0]) > 16 * 1024;
  }, 15s));
  // A mount without a source: HEAD 400, then GET 404, and no file for it.
  ASSERT_TRUE(WaitUntil([&] { return not_found->Ended(); }));
  const auto files = FilesIn(folder.Path() + "/Rec");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("ice("));
  recorder.StopRecording(*station);
  EXPECT_TRUE(WaitUntil([&] { return recording->Ended(); }, 30s));
  station.reset();
  missing.reset();
  EXPECT_TRUE(TDownloadThread::WaitForAllThreads(30s));
}

}  // namespace
}  // namespace tavimo
