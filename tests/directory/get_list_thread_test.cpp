// SPDX-License-Identifier: GPL-3.0-or-later
// Headline downloads end to end: the refresh trigger, a real HTTP server on loopback, the
// download thread, and the test thread as the user-interface thread that runs the
// synchronized steps while it handles messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "directory/headline_refresh.h"
#include "fixtures/child_process.h"
#include "fixtures/content_encoding.h"
#include "fixtures/headline_server.h"
#include "fixtures/read_fixture.h"
#include "headline_builder.h"
#include "directory/headline_settings.h"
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
      : refresh(window, rules, table, server.BaseUrl() + "/stats/list.v2.zdat",
                std::move(settings)) {}

  // One refresh, handling messages until the download thread is gone.
  void RefreshAndWait() {
    refresh.Start();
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
  testing::TestRules rules;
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

// Fifty stations: a headline that a cut in its compressed form leaves half of.
std::string LongHeadline() {
  std::vector<testing::StationLines> stations;
  for (int i = 0; i < 50; ++i) stations.push_back(testing::Named("n" + std::to_string(i)));
  return testing::Headline(stations);
}

TEST_F(GetListThreadTest, FailedDownloadChangesNothing) {
  server.Serve(testing::Headline({testing::Named("a"), testing::Named("b")}));
  RefreshAndWait();
  window.Select(0);
  const std::vector<std::string> steps = window.Steps();
  const std::string headline = testing::Headline({testing::Named("c")});
  const struct {
    Mode mode;
    int status;
    std::string body;
  } failures[] = {
      {Mode::Status, 404, headline},
      {Mode::Status, 500, headline},
      {Mode::Status, 302, headline},
      {Mode::Truncated, 200, headline},
      {Mode::CorruptGzip, 200, headline},
      {Mode::Raw, 200, "HTTP/1.1 200 OK\r\nContent-Le"},     // the head cut short
      {Mode::GzipCut, 200, LongHeadline()},                  // a matching Content-Length
      {Mode::DeflateCut, 200, LongHeadline()},               // the same
      {Mode::Endless, 200, LongHeadline()},                  // past the 32 MiB limit
      {Mode::AsGzip, 200, fixtures::GzipOfZeros(64 << 20)},  // a gzip bomb past it
  };
  std::vector<std::string> reported = steps;
  for (const auto& failure : failures) {
    server.Serve(failure.body, failure.mode, failure.status);
    RefreshAndWait();
    EXPECT_THAT(Names(), ::testing::ElementsAre("b", "a"))
        << static_cast<int>(failure.mode) << " " << failure.status;
    reported.push_back("ShowRefreshFailure");
  }
  // Not even the rows were hidden; each failure was reported, its short text then the
  // transfer's own words.
  EXPECT_EQ(window.Steps(), reported);
  ASSERT_EQ(window.refresh_failures.size(), std::size(failures));
  EXPECT_EQ(window.refresh_failures[0], "見つかりません (404)\nHTTP 404 Not Found");
  EXPECT_EQ(window.refresh_failures[1], "サーバー内部のエラーです (500)\nHTTP 500 Internal Server Error");
  for (const std::string& reason : window.refresh_failures) EXPECT_FALSE(reason.empty());
  EXPECT_EQ(window.last_update_count, 1);
  EXPECT_EQ(window.detail_name, "b");
  EXPECT_EQ(window.selected_row, 0);
}

TEST_F(GetListThreadTest, AnUnreachableDirectoryIsReportedAndChangesNothing) {
  server.Serve(testing::Headline({testing::Named("a"), testing::Named("b")}));
  RefreshAndWait();
  const std::vector<std::string> steps = window.Steps();
  THeadlineRefresh unreachable(window, rules, table,
                               "http://127.0.0.1:" + std::to_string(fixtures::FreeLoopbackPort()) + "/",
                               HeadlineHttpSettings());
  unreachable.Start();
  ASSERT_TRUE(window.PumpUntil([&] { return !unreachable.ListThreadRunning(); }, kBound));
  EXPECT_THAT(Names(), ::testing::ElementsAre("b", "a"));
  std::vector<std::string> reported = steps;
  reported.push_back("ShowRefreshFailure");
  EXPECT_EQ(window.Steps(), reported);
  EXPECT_THAT(window.refresh_failures,
              ::testing::ElementsAre("接続できません\nCouldn't connect to server"));
}

class StalledDirectoryTest : public GetListThreadTest {
 protected:
  static HttpSettings ShortTimeouts() {
    HttpSettings settings = HeadlineHttpSettings();
    settings.connect_timeout_ms = 1000;
    settings.low_speed_limit = 1;
    settings.low_speed_time_s = 2;
    settings.timeout_ms = 3000;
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
  EXPECT_EQ(window.refresh_failures.size(), 2u);  // a time-out is a failure like any other
  server.Serve(testing::Headline({testing::Named("a")}));
  RefreshAndWait();
  EXPECT_EQ(table.Count(), 1);
}

TEST_F(StalledDirectoryTest, DripFedDownloadEndsByTheOverallTimeoutAndChangesNothing) {
  server.Serve(testing::Headline({testing::Named("a"), testing::Named("b")}));
  RefreshAndWait();
  // Faster than the low-speed guard's 1 byte/s: only the overall time-out ends it.
  server.Serve(LongHeadline(), Mode::Drip);
  RefreshAndWait();
  EXPECT_THAT(Names(), ::testing::ElementsAre("b", "a"));
  EXPECT_EQ(window.last_update_count, 1);
  server.Serve(testing::Headline({testing::Named("c")}));
  RefreshAndWait();  // the next tick works
  EXPECT_THAT(Names(), ::testing::ElementsAre("c"));
}

TEST_F(StalledDirectoryTest, RefreshWhileADownloadRunsIsDropped) {
  server.Serve("", Mode::StallSilent);
  refresh.Start();
  ASSERT_TRUE(server.WaitForRequests(1, kBound));
  refresh.Start();
  refresh.Start();
  EXPECT_TRUE(refresh.ListThreadRunning());
  EXPECT_EQ(server.RequestCount(), 1);
  ASSERT_TRUE(window.PumpUntil([&] { return !refresh.ListThreadRunning(); }, kBound));
  refresh.Start();  // the stall has ended through the time-out: this one goes out
  ASSERT_TRUE(server.WaitForRequests(2, kBound));
}

TEST_F(GetListThreadTest, ShutdownWaitsForTheRunningMergeWhileHandlingMessages) {
  server.Serve(fixtures::ReadFixture("headline_normal.dat"));
  refresh.Start();
  // The download is over and the merge waits for its first step, HideRows.
  ASSERT_TRUE(window.WaitForPendingStep(kBound));
  refresh.WaitForListThread([&] { window.ProcessPendingMessages(); });
  EXPECT_FALSE(refresh.ListThreadRunning());
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(window.last_update_count, 1);
}

TEST_F(GetListThreadTest, ShutdownDuringADripFedDownloadEndsWithinAboutASecond) {
  server.Serve(testing::Headline({testing::Named("a"), testing::Named("b")}));
  RefreshAndWait();
  const std::vector<std::string> steps = window.Steps();
  server.Serve(LongHeadline(), Mode::Drip);  // the headline's own time-outs: a minute
  refresh.Start();
  ASSERT_TRUE(server.WaitForRequests(2, kBound));
  const auto start = std::chrono::steady_clock::now();
  refresh.WaitForListThread([&] { window.ProcessPendingMessages(); });
  const auto waited = std::chrono::steady_clock::now() - start;
  // A bound, not a speed: the drip-fed download alone would last a minute.
  EXPECT_LT(waited, 15s) << "libcurl polls the cancel check about once a second";
  EXPECT_FALSE(refresh.ListThreadRunning());
  EXPECT_THAT(Names(), ::testing::ElementsAre("b", "a"));
  EXPECT_EQ(window.Steps(), steps);
}

// A refresh that the test destroys on its own thread, the user-interface thread.
class DestroyedRefreshTest : public ::testing::Test {
 protected:
  DestroyedRefreshTest()
      : refresh(std::make_unique<THeadlineRefresh>(window, rules, table,
                                                   server.BaseUrl() + "/stats/list.v2.zdat",
                                                   HeadlineHttpSettings())) {}

  // Destroys the refresh; true when that took less than `bound`. Were it to deadlock, a
  // watchdog runs the waiting steps from its own thread after 20 s, so the test ends.
  bool DestroyWithin(std::chrono::milliseconds bound) {
    std::atomic<bool> destroyed{false};
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
      const auto give_up = std::chrono::steady_clock::now() + kBound;
      while (!destroyed.load()) {
        if (std::chrono::steady_clock::now() > give_up) {
          rescued.store(true);
          window.ProcessPending();
        }
        std::this_thread::sleep_for(10ms);
      }
    });
    const auto start = std::chrono::steady_clock::now();
    refresh.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    destroyed.store(true);
    watchdog.join();
    EXPECT_FALSE(rescued.load()) << "destroying the refresh did not end within 20 s";
    return took < bound;
  }

  HeadlineServer server;
  TStationTable table;
  testing::TestListWindow window{table};
  testing::TestRules rules;
  std::unique_ptr<THeadlineRefresh> refresh;
};

TEST_F(DestroyedRefreshTest, DuringTheDownloadCutsItOffAndChangesNothing) {
  server.Serve(LongHeadline(), Mode::Drip);
  refresh->Start();
  ASSERT_TRUE(server.WaitForRequests(1, kBound));
  EXPECT_TRUE(DestroyWithin(15s));  // the drip-fed download alone would last a minute
  EXPECT_EQ(table.Count(), 0);
  EXPECT_TRUE(window.Steps().empty());
}

TEST_F(DestroyedRefreshTest, WhileTheMergeWaitsForAStepRunsTheStepsToTheEnd) {
  server.Serve(fixtures::ReadFixture("headline_normal.dat"));
  refresh->Start();
  ASSERT_TRUE(window.WaitForPendingStep(kBound));  // HideRows, queued for this thread
  EXPECT_TRUE(DestroyWithin(kBound));
  EXPECT_EQ(table.Count(), 3);  // the merge had begun: it ran to its end
  EXPECT_THAT(window.Steps(), ::testing::ElementsAre("HideRows", "RestoreRows", "SortList",
                                                     "ReselectStation", "ShowLastUpdate"));
}

TEST_F(DestroyedRefreshTest, WithNoDownloadEverStartedOrAfterOneEnded) {
  refresh.reset();
  refresh = std::make_unique<THeadlineRefresh>(window, rules, table, server.BaseUrl() + "/",
                                               HeadlineHttpSettings());
  server.Serve(testing::Headline({testing::Named("a")}));
  refresh->Start();
  ASSERT_TRUE(window.PumpUntil([&] { return !refresh->ListThreadRunning(); }, kBound));
  EXPECT_TRUE(DestroyWithin(kBound));  // nothing runs, so nothing is waited for
  EXPECT_EQ(table.Count(), 1);
}

// While it exists, no thread can be started: every new thread would ask for a stack larger
// than the address space.
class NoNewThreads {
 public:
  NoNewThreads() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, std::size_t{1} << 47);
    set_ = pthread_setattr_default_np(&huge) == 0;
    pthread_attr_destroy(&huge);
  }
  ~NoNewThreads() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }
  bool Set() const { return set_; }

 private:
  pthread_attr_t saved_;
  bool set_ = false;
};

TEST_F(GetListThreadTest, ThreadThatCannotStartLeavesNothingRunning) {
  server.Serve(testing::Headline({testing::Named("a")}));
  {
    NoNewThreads no_threads;
    ASSERT_TRUE(no_threads.Set());
    EXPECT_THROW(refresh.Start(), std::system_error);
  }
  ASSERT_FALSE(refresh.ListThreadRunning());
  refresh.WaitForListThread([&] { window.ProcessPending(); });  // returns at once
  EXPECT_EQ(server.RequestCount(), 0);
  RefreshAndWait();  // the next tick starts one
  EXPECT_EQ(table.Count(), 1);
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
    refresh.Start();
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

TEST(GetListThreadSignals, TheDownloadThreadLeavesTheShutdownSignalsToTheWindow) {
  TStationTable table;
  testing::TestListWindow window{table};
  testing::TestRules rules;
  TGetListThread thread(window, rules, table);
  std::atomic<int> blocked{-1};
  std::atomic<bool> finished{false};
  thread.Start(
      [&] {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        blocked.store(sigismember(&mask, SIGTERM) == 1 && sigismember(&mask, SIGINT) == 1);
        thread.Terminate();  // nothing to merge
        return std::string();
      },
      [&] { finished.store(true); });
  ASSERT_TRUE(window.PumpUntil([&] { return finished.load(); }, kBound));
  EXPECT_EQ(blocked.load(), 1);
  sigset_t mine;
  pthread_sigmask(SIG_BLOCK, nullptr, &mine);
  EXPECT_EQ(sigismember(&mine, SIGTERM), 0);  // the starting thread keeps its own mask
}

}  // namespace
}  // namespace tavimo
