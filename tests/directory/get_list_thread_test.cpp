// Headline downloads end to end: the refresh trigger, a real HTTP server on loopback, the
// download thread, and the test thread as the user-interface thread that runs the
// synchronized steps while it handles messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "directory/headline_refresh.h"
#include "fixtures/headline_server.h"
#include "fixtures/read_fixture.h"
#include "headline_builder.h"
#include "http/headline_settings.h"
#include "test_list_window.h"

namespace tavimo {
namespace {

using namespace std::chrono_literals;
using fixtures::HeadlineServer;
using Mode = fixtures::HeadlineServer::Mode;

constexpr auto kBound = 20s;  // every wait below ends by then

class GetListThreadTest : public ::testing::Test {
 protected:
  explicit GetListThreadTest(HttpSettings settings = HeadlineHttpSettings())
      : refresh(window, table, server.BaseUrl() + "/stats/list.v2.zdat", std::move(settings)) {}

  // One refresh, handling messages until the download thread is gone.
  void RefreshAndWait() {
    refresh.Timer1Timer();
    ASSERT_TRUE(window.PumpUntil([&] { return !refresh.ListThreadRunning(); }, kBound));
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < table.Count(); ++i) names.emplace_back(table.Record(i).FieldValue("NAM"));
    return names;
  }

  HeadlineServer server;
  TStationTable table;
  testing::TestListWindow window{table};
  THeadlineRefresh refresh;
};

TEST_F(GetListThreadTest, EveryContentEncodingGivesTheSameStations) {
  const std::string body = fixtures::ReadFixture("headline_normal.dat");
  for (const Mode mode : {Mode::Identity, Mode::Gzip, Mode::Deflate, Mode::RawDeflate}) {
    server.Serve(body, mode);
    RefreshAndWait();
    ASSERT_EQ(table.Count(), 3) << static_cast<int>(mode);
  }
  EXPECT_EQ(window.last_update_count, 4);
  EXPECT_EQ(server.RequestCount(), 4);
  EXPECT_THAT(server.LastRequestHead(), ::testing::StartsWith("GET /stats/list.v2.zdat "));
}

TEST_F(GetListThreadTest, FailedDownloadChangesNothing) {
  server.Serve(testing::Headline({testing::Named("a"), testing::Named("b")}));
  RefreshAndWait();
  window.Select(0);
  const std::vector<std::string> steps = window.Steps();
  const struct {
    Mode mode;
    int status;
  } failures[] = {{Mode::Status, 404}, {Mode::Status, 500}, {Mode::Status, 302},
                  {Mode::Truncated, 200}, {Mode::CorruptGzip, 200}};
  for (const auto& failure : failures) {
    server.Serve(testing::Headline({testing::Named("c")}), failure.mode, failure.status);
    RefreshAndWait();
    EXPECT_THAT(Names(), ::testing::ElementsAre("b", "a")) << failure.status;
  }
  EXPECT_EQ(window.Steps(), steps);  // not even the rows were hidden
  EXPECT_EQ(window.last_update_count, 1);
  EXPECT_EQ(window.detail_name, "b");
  EXPECT_EQ(window.selected_row, 0);
}

class StalledDirectoryTest : public GetListThreadTest {
 protected:
  static HttpSettings ShortTimeouts() {
    HttpSettings settings = HeadlineHttpSettings();
    settings.connect_timeout_ms = 1000;
    settings.low_speed_limit = 1;
    settings.low_speed_time_s = 2;
    return settings;
  }
  StalledDirectoryTest() : GetListThreadTest(ShortTimeouts()) {}
};

TEST_F(StalledDirectoryTest, StallEndsTheDownloadInsteadOfHangingAndTheNextTickWorks) {
  // An empty body: bytes just before a stall would only delay curl's speed average.
  for (const Mode mode : {Mode::StallSilent, Mode::Stall}) {
    server.Serve("", mode);
    RefreshAndWait();  // bounded: the time-outs end the download, not the test
    EXPECT_EQ(table.Count(), 0) << static_cast<int>(mode);
    EXPECT_EQ(window.last_update_count, 0);
  }
  server.Serve(testing::Headline({testing::Named("a")}));
  RefreshAndWait();
  EXPECT_EQ(table.Count(), 1);
}

TEST_F(StalledDirectoryTest, RefreshWhileADownloadRunsIsDropped) {
  server.Serve("", Mode::StallSilent);
  refresh.Timer1Timer();
  ASSERT_TRUE(server.WaitForRequests(1, kBound));
  refresh.Timer1Timer();
  refresh.Timer1Timer();
  EXPECT_TRUE(refresh.ListThreadRunning());
  EXPECT_EQ(server.RequestCount(), 1);
  ASSERT_TRUE(window.PumpUntil([&] { return !refresh.ListThreadRunning(); }, kBound));
  refresh.Timer1Timer();  // the stall has ended through the time-out: this one goes out
  ASSERT_TRUE(server.WaitForRequests(2, kBound));
}

TEST_F(GetListThreadTest, ShutdownWaitsForTheRunningMergeWhileHandlingMessages) {
  server.Serve(fixtures::ReadFixture("headline_normal.dat"));
  refresh.Timer1Timer();
  // The download is over and the merge waits for its first step, HideRows.
  ASSERT_TRUE(window.WaitForPendingStep(kBound));
  refresh.WaitForListThread([&] { window.ProcessPending(); });
  EXPECT_FALSE(refresh.ListThreadRunning());
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(window.last_update_count, 1);
}

TEST_F(GetListThreadTest, UserInterfaceReadersMeetRunningMergesSafely) {
  // Headlines that change on every refresh, read meanwhile from the user-interface thread
  // (with try_lock, as the status bar does) and from another thread (as a search would).
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::thread reader([&] {
    while (!stop.load()) {
      {
        std::lock_guard lock(table.Mutex());
        for (int i = 0; i < table.Count(); ++i) (void)table.Record(i).FieldValue("CLN");
      }
      ++reads;
      std::this_thread::yield();  // paces the reader; the lock is not fair
    }
  });
  int skipped = 0;
  for (int round = 0; round < 20; ++round) {
    std::vector<testing::StationLines> stations;
    for (int i = round; i < round + 30; ++i) stations.push_back(testing::Named("s" + std::to_string(i)));
    server.Serve(testing::Headline(stations));
    refresh.Timer1Timer();
    ASSERT_TRUE(window.PumpUntil(
        [&] {
          std::unique_lock lock(table.Mutex(), std::try_to_lock);
          if (!lock.owns_lock()) {
            ++skipped;
            return false;
          }
          for (int i = 0; i < table.Count(); ++i) (void)table.Record(i).FieldValue("NAM");
          return !refresh.ListThreadRunning();
        },
        kBound));
  }
  stop.store(true);
  reader.join();
  EXPECT_EQ(table.Count(), 30);
  EXPECT_EQ(window.last_update_count, 20);
  EXPECT_EQ(table.Record(0).FieldValue("NAM"), "s48");  // the newest station in front
  EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace tavimo
