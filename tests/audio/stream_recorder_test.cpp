// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder against our loopback server: byte-for-byte files with their names, free
// names for recordings of one name in one second, HEAD statuses that record nothing, stops
// while the server stalls, one recorder per station, and stations destroyed while they record.
#include "audio/stream_recorder.h"
#include "audio/recording_file_name.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>

#include "audio/audio_core_support.h"
#include "audio/recorder_test.h"
#include "fixtures/child_process.h"
#include "fixtures/headline_server.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using namespace std::chrono_literals;

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(20261224);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// "NAME(dddd-dd-dd dd-dd-dd).EXT"
bool IsRecordingName(const std::string& file, const std::string& name, const std::string& extension) {
  const std::string shape = "0000-00-00 00-00-00";
  const std::string prefix = name + "(";
  const std::string suffix = ")." + extension;
  if (file.size() != prefix.size() + shape.size() + suffix.size() || !file.starts_with(prefix) ||
      !file.ends_with(suffix)) {
    return false;
  }
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = file[prefix.size() + i];
    if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
  }
  return true;
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

class StreamRecorderTest : public RecorderTest {
 protected:
  static bool EndsSoon(const std::shared_ptr<TDownloadThread>& recorder,
                       std::chrono::milliseconds timeout = 30s) {
    return WaitUntil([&] { return recorder->Ended(); }, timeout);
  }
};

TEST_F(StreamRecorderTest, RecordsTheBodyByteForByteIntoANamedFile) {
  const std::string body = RandomBytes(6 * 1024 * 1024);
  for (const HeadlineServer::Mode mode : {HeadlineServer::Mode::Identity, HeadlineServer::Mode::Icy}) {
    SCOPED_TRACE(mode == HeadlineServer::Mode::Icy ? "ICY 200 OK" : "HTTP 200");
    std::filesystem::remove_all(rec_);
    server_.Serve(body, mode);
    TLadioClass& station = Station("/live", "audio/mpeg", "A/B:C");
    const auto recorder = recorder_.StartRecording(station, "");
    ASSERT_TRUE(EndsSoon(recorder));
    EXPECT_FALSE(station.IsRecording());

    const auto files = FilesIn(rec_);  // the recording folder was made for it
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsRecordingName(files[0].filename().string(), "A／B：C", "mp3")) << files[0];
    EXPECT_TRUE(ReadFile(files[0]) == body) << "sizes " << SizeOf(files[0]) << " " << body.size();
    // No metadata was asked for: the bytes are the audio alone.
    EXPECT_EQ(server_.LastRequestHead().find("Icy-MetaData"), std::string::npos);
  }
}

// A stream that ends before its first byte (as one into a full file system writes none)
// leaves no empty file; a file of that name that was there already stays.
TEST_F(StreamRecorderTest, ARecordingThatWroteNoByteRemovesItsEmptyFile) {
  for (const HeadlineServer::Mode mode : {HeadlineServer::Mode::Identity, HeadlineServer::Mode::Icy}) {
    SCOPED_TRACE(static_cast<int>(mode));
    server_.Serve("", mode);
    TLadioClass& station = Station("/live", "audio/mpeg", "silent");
    ASSERT_TRUE(EndsSoon(recorder_.StartRecording(station, "")));
    EXPECT_TRUE(std::filesystem::exists(rec_));  // the folder was made, the file went
    EXPECT_TRUE(FilesIn(rec_).empty());
  }
}

// Files of the names this second and the next few would take are there already: the
// recordings of one name, started together, each take a free name of their own and write
// their own stream into it, and the files found there are left as they were.
TEST_F(StreamRecorderTest, ARecordingNeverOpensAnExistingFile) {
  std::filesystem::create_directories(rec_);
  std::time_t now = std::time(nullptr);
  std::vector<std::filesystem::path> present;
  for (int second = 0; second < 6; ++second) {
    const std::time_t at = now + second;
    std::tm local{};
    localtime_r(&at, &local);
    present.emplace_back(RecordingFileName(rec_, "dup", local, "mp3"));
    std::ofstream(present.back()) << "old";
  }
  HeadlineServer other;
  const std::string first_body = RandomBytes(149000);
  const std::string second_body(1000, 'x');
  server_.Serve(first_body);
  other.Serve(second_body);
  TLadioClass& first = Station("/live", "audio/mpeg", "dup");
  stations_.push_back(MakeStation("127.0.0.1", other.Port(), "/live", "audio/mpeg", "dup"));
  TLadioClass& second = *stations_.back();
  const auto a = recorder_.StartRecording(first, "");
  const auto b = recorder_.StartRecording(second, "");
  ASSERT_TRUE(EndsSoon(a));
  ASSERT_TRUE(EndsSoon(b));
  ASSERT_LT(std::time(nullptr), now + 6) << "the recordings started later than the names made";

  std::vector<std::string> bodies;
  for (const auto& file : FilesIn(rec_)) {
    if (std::find(present.begin(), present.end(), file) != present.end()) {
      EXPECT_EQ(ReadFile(file), "old") << file;
      continue;
    }
    const std::string name = file.filename().string();
    EXPECT_TRUE(name.ends_with(") (2).mp3") || name.ends_with(") (3).mp3")) << name;
    bodies.push_back(ReadFile(file));
  }
  ASSERT_EQ(bodies.size(), 2u);
  std::sort(bodies.begin(), bodies.end(), [](const auto& x, const auto& y) { return x.size() < y.size(); });
  EXPECT_TRUE(bodies[0] == second_body) << bodies[0].size();
  EXPECT_TRUE(bodies[1] == first_body) << bodies[1].size();
}

// A programme name of 100 kana records into a file whose name fits.
TEST_F(StreamRecorderTest, ALongProgrammeNameStillRecords) {
  server_.Serve("long name audio");
  std::string name_cp932, name;
  for (int i = 0; i < 100; ++i) {
    name_cp932 += "\x83\x41";  // ア
    name += "\xE3\x82\xA2";
  }
  TLadioClass& station = Station("/live", "audio/mpeg", name_cp932);
  ASSERT_TRUE(EndsSoon(recorder_.StartRecording(station, "")));
  const auto files = FilesIn(rec_);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_LE(files[0].filename().string().size(), 255u);
  EXPECT_TRUE(files[0].filename().string().starts_with(name.substr(0, 3 * 76)));
  EXPECT_EQ(ReadFile(files[0]), "long name audio");
}

// A file that cannot be created is reported with its path and the system's reason.
TEST_F(StreamRecorderTest, AFileThatCannotBeCreatedIsReported) {
  std::mutex mutex;
  std::vector<std::string> reports;
  recorder_.SetFailureReport([&](std::string message) {
    std::lock_guard lock(mutex);
    reports.push_back(std::move(message));
  });
  server_.Serve("audio");
  TLadioClass& station = Station("/live", "audio/mpeg", "nowhere");
  const std::string missing = folder_.Path() + "/missing";
  ASSERT_TRUE(EndsSoon(recorder_.StartRecording(station, missing)));
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].starts_with("録音ファイルを作成できません：" + missing + "/nowhere(")) << reports[0];
    EXPECT_NE(reports[0].find("No such file or directory"), std::string::npos) << reports[0];
  }
  recorder_.SetFailureReport(nullptr);
}

// A file that refuses a write (here at the process's file size limit, as at a full disk)
// keeps what was written, and the failure is reported with its path and reason.
TEST_F(StreamRecorderTest, AWriteThatFailsKeepsTheFileAndIsReported) {
  std::mutex mutex;
  std::vector<std::string> reports;
  recorder_.SetFailureReport([&](std::string message) {
    std::lock_guard lock(mutex);
    reports.push_back(std::move(message));
  });
  server_.Serve(RandomBytes(64 * 1024));
  TLadioClass& station = Station("/live", "audio/mpeg", "full");
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto recorder = recorder_.StartRecording(station, "");
  const bool ended = EndsSoon(recorder);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_TRUE(ended);
  const auto files = FilesIn(rec_);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(SizeOf(files[0]), 1000u);
  std::lock_guard lock(mutex);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].starts_with("録音ファイルに書き込めません：" + files[0].string())) << reports[0];
  EXPECT_NE(reports[0].find("File too large"), std::string::npos) << reports[0];
}

TEST_F(StreamRecorderTest, HeadStatusesOtherThan200RecordNothing) {
  for (const int status : {404, 302, 500}) {
    SCOPED_TRACE(status);
    const int before = server_.RequestCount();
    server_.Serve("not audio", HeadlineServer::Mode::Status, status);
    TLadioClass& station = Station("/gone", "audio/mpeg", "gone");
    const auto recorder = recorder_.StartRecording(station, "");
    ASSERT_TRUE(EndsSoon(recorder));
    EXPECT_TRUE(FilesIn(rec_).empty());
    EXPECT_EQ(server_.RequestCount(), before + 1);  // the HEAD alone
    EXPECT_TRUE(server_.RequestHeads().back().starts_with("HEAD /gone "));
  }
}

// A recording that cannot start says why, in Japanese, with the stream's address.
TEST_F(StreamRecorderTest, ARecordingThatCannotStartSaysWhy) {
  std::mutex mutex;
  std::vector<std::string> reports;
  recorder_.SetFailureReport([&](std::string message) {
    std::lock_guard lock(mutex);
    reports.push_back(std::move(message));
  });
  server_.Serve("not audio", HeadlineServer::Mode::Status, 404);
  TLadioClass& station = Station("/gone", "audio/mpeg", "gone");
  ASSERT_TRUE(EndsSoon(recorder_.StartRecording(station, "")));
  auto unreachable = MakeStation("127.0.0.1", fixtures::FreeLoopbackPort(), "/x", "audio/mpeg", "y");
  ASSERT_TRUE(EndsSoon(recorder_.StartRecording(*unreachable, "")));
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].starts_with("録音を始められません（見つかりません (404)）：http://"))
        << reports[0];
    EXPECT_TRUE(reports[0].ends_with("/gone")) << reports[0];
    EXPECT_TRUE(reports[1].starts_with("録音を始められません（接続できません）：http://127.0.0.1:"))
        << reports[1];
  }
  recorder_.SetFailureReport(nullptr);
}

TEST_F(StreamRecorderTest, NoServerAndMissingRuleFolderRecordNothing) {
  server_.Serve("audio");
  TLadioClass& station = Station("/live", "audio/mpeg", "x");
  const auto recorder = recorder_.StartRecording(station, folder_.Path() + "/missing/deeper");
  ASSERT_TRUE(EndsSoon(recorder));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/missing"));

  auto unreachable = MakeStation("127.0.0.1", fixtures::FreeLoopbackPort(), "/x", "audio/mpeg", "y");
  const auto refused = recorder_.StartRecording(*unreachable, "");
  ASSERT_TRUE(EndsSoon(refused));
  EXPECT_FALSE(unreachable->IsRecording());
}

TEST_F(StreamRecorderTest, RuleFolderWithoutSlashGetsOne) {
  server_.Serve("ogg bytes");
  const std::string rule_folder = folder_.Path() + "/rule";
  std::filesystem::create_directory(rule_folder);
  TLadioClass& station = Station("/live", "application/ogg", "Night Radio");
  ASSERT_TRUE(EndsSoon(recorder_.StartRecording(station, rule_folder)));
  const auto files = FilesIn(rule_folder);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("Night Radio("));
  EXPECT_EQ(files[0].extension(), ".ogg");
  EXPECT_EQ(ReadFile(files[0]), "ogg bytes");
}

TEST_F(StreamRecorderTest, StopEndsAStalledRecording) {
  server_.Serve("first block", HeadlineServer::Mode::Stall);
  TLadioClass& station = Station("/live", "audio/aacp", "stall");
  const auto recorder = recorder_.StartRecording(station, "");
  ASSERT_TRUE(WaitUntil([&] {
    const auto files = FilesIn(rec_);
    return station.IsRecording() && files.size() == 1 && SizeOf(files[0]) == 11;
  }));
  EXPECT_EQ(FilesIn(rec_)[0].extension(), ".m4a");
  recorder_.StopRecording(station);
  ASSERT_TRUE(EndsSoon(recorder, 60s));  // the server would hold it open for ever
  EXPECT_FALSE(station.IsRecording());
  EXPECT_EQ(ReadFile(FilesIn(rec_)[0]), "first block");
}

// A stream that sends nothing for the stall time ends its recording by itself: the file
// keeps what arrived, and the end is reported; also a server that never answers the HEAD.
TEST_F(StreamRecorderTest, AStalledStreamEndsItsRecordingAndSaysSo) {
  std::mutex mutex;
  std::vector<std::string> reports;
  recorder_.SetFailureReport([&](std::string message) {
    std::lock_guard lock(mutex);
    reports.push_back(std::move(message));
  });
  recorder_.SetStallTimeout(2s);
  server_.Serve("first block", HeadlineServer::Mode::Stall);
  TLadioClass& station = Station("/live", "audio/mpeg", "stalled");
  const auto recorder = recorder_.StartRecording(station, "");
  ASSERT_TRUE(EndsSoon(recorder, 60s));
  EXPECT_FALSE(station.IsRecording());
  const auto files = FilesIn(rec_);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadFile(files[0]), "first block");
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("2 秒間データが届きません"), std::string::npos) << reports[0];
    EXPECT_TRUE(reports[0].ends_with(files[0].string())) << reports[0];
    reports.clear();
  }

  server_.Serve("", HeadlineServer::Mode::StallSilent);
  TLadioClass& silent = Station("/silent", "audio/mpeg", "silent");
  ASSERT_TRUE(EndsSoon(recorder_.StartRecording(silent, ""), 60s));
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].ends_with(silent.StreamURL())) << reports[0];
  }
  EXPECT_EQ(FilesIn(rec_).size(), 1u);
  recorder_.SetFailureReport(nullptr);
}

TEST_F(StreamRecorderTest, AStationNeverHasTwoRecorders) {
  server_.Serve("x", HeadlineServer::Mode::Stall);
  TLadioClass& station = Station("/live", "audio/mpeg", "twice");
  // Two quick starts: the second comes before the first has begun its work.
  const auto first = recorder_.StartRecording(station, "");
  const auto second = recorder_.StartRecording(station, "");
  EXPECT_EQ(first, second);
  // And from two threads at once, on another station.
  TLadioClass& other = Station("/other", "audio/mpeg", "race");
  std::shared_ptr<TDownloadThread> a, b;
  std::thread ui([&] { a = recorder_.StartRecording(other, ""); });
  std::thread headline([&] { b = recorder_.StartRecording(other, ""); });
  ui.join();
  headline.join();
  EXPECT_EQ(a, b);
  ASSERT_TRUE(WaitUntil([&] { return station.IsRecording() && other.IsRecording(); }));
  EXPECT_TRUE(server_.WaitForRequests(4, 30s));  // a HEAD and a GET for each station
  EXPECT_EQ(server_.RequestCount(), 4);

  // A recorder that has ended is replaced by the next start.
  recorder_.StopRecording(station);
  ASSERT_TRUE(EndsSoon(first));
  const auto third = recorder_.StartRecording(station, "");
  EXPECT_NE(third, first);
  EXPECT_EQ(station.Recorder(), third);
}

TEST_F(StreamRecorderTest, DestroyingAStationWhileItRecordsIsClean) {
  server_.Serve(RandomBytes(1000), HeadlineServer::Mode::Stall);
  auto recording = MakeStation("127.0.0.1", server_.Port(), "/a", "audio/mpeg", "running");
  auto starting = MakeStation("127.0.0.1", server_.Port(), "/b", "audio/mpeg", "starting");
  const std::weak_ptr<TStationRecorder> running_recorder = recorder_.StartRecording(*recording, "");
  ASSERT_TRUE(WaitUntil([&] { return recording->IsRecording(); }));
  recording.reset();  // the recorder goes on until it sees the end request
  // Destroyed before its recorder began: the recording must still end.
  const std::weak_ptr<TStationRecorder> early_recorder = recorder_.StartRecording(*starting, "");
  starting.reset();
  EXPECT_TRUE(running_recorder.expired());
  EXPECT_TRUE(early_recorder.expired());
  EXPECT_TRUE(TDownloadThread::WaitForAllThreads(30s));
}

}  // namespace
}  // namespace tavimo
