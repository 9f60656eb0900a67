// SPDX-License-Identifier: GPL-3.0-or-later
// The engine gives back what a stream took: after 200 streams opened and freed (played,
// ready and still opening), the process has as many threads and descriptors as before.
#include <dirent.h>

#include <gtest/gtest.h>

#include "audio/audio_core_support.h"
#include "audio/audio_engine.h"
#include "fixtures/bursty_stream_server.h"

namespace tavimo {
namespace {

using fixtures::BurstyStreamServer;
using namespace std::chrono_literals;

// The entries of a /proc folder of this process.
int Entries(const char* folder) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count - (std::string_view(folder) == "/proc/self/fd" ? 1 : 0);  // the one readdir uses
}

struct Counts {
  int threads;
  int descriptors;
};
Counts Now() { return {Entries("/proc/self/task"), Entries("/proc/self/fd")}; }

TEST(AudioEngineLeakTest, TwoHundredStreamsLeaveNoThreadOrDescriptorBehind) {
  // A steady stream with a burst: each open is ready at once.
  BurstyStreamServer server({0ms, 0ms, 16, 2 * BurstyStreamServer::kBytesPerSecond});
  StreamReports reports;  // outlives the engine, whose worker may still be reporting
  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}});
  ASSERT_TRUE(engine.Init());

  // GStreamer keeps a few pool threads and its registry open once it has played: warm up.
  auto round = [&](int index) {
    const TStreamHandle handle = engine.StreamCreateURL(server.Url(), reports.Callback());
    ASSERT_NE(handle, 0u);
    if (index % 4 == 3) {  // freed while it opens
      EXPECT_TRUE(engine.StreamFree(handle));
      return;
    }
    const auto report = reports.Await(handle, 30s);
    ASSERT_TRUE(report.has_value()) << "stream " << index;
    ASSERT_EQ(report->event, TStreamEvent::Ready) << report->error;
    if (index % 2 == 0) {
      EXPECT_TRUE(engine.ChannelPlay(handle));
    }
    EXPECT_TRUE(engine.StreamFree(handle));
  };
  for (int index = 0; index < 8; ++index) round(index);
  ASSERT_FALSE(testing::Test::HasFailure());
  // Settled: the freed streams' pipelines have gone and the server has closed their sockets.
  Counts before = Now();
  WaitUntil([&] {
    const Counts now = Now();
    const bool steady = now.threads == before.threads && now.descriptors == before.descriptors;
    before = now;
    std::this_thread::sleep_for(200ms);  // the pace at which the counts are compared
    return steady;
  }, 30s);

  for (int index = 0; index < 200; ++index) {
    round(index);
    if (testing::Test::HasFailure()) return;
  }

  // A leak grows with the streams (a thread and three descriptors each): a few is noise.
  constexpr int kTolerance = 4;
  Counts after{};
  const bool settled = WaitUntil([&] {
    after = Now();
    return after.threads <= before.threads + kTolerance && after.descriptors <= before.descriptors + kTolerance;
  }, 30s);
  EXPECT_TRUE(settled) << "threads " << before.threads << " -> " << after.threads << ", descriptors "
                       << before.descriptors << " -> " << after.descriptors;
  EXPECT_GE(server.Accepted(), 150);  // the streams did connect
}

}  // namespace
}  // namespace tavimo
