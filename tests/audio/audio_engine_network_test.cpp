// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on a stream that stalls, without a sound server: Waiting when the reserve runs
// out (still active), Resumed when the data comes back, Ended with the reason once no byte
// has come for the stall limit, and Ended without one when the server closes the stream.
#include "audio/audio_engine.h"

#include <gtest/gtest.h>

#include "audio/audio_core_support.h"
#include "fixtures/bursty_stream_server.h"

namespace tavimo {
namespace {

using fixtures::BurstyStreamServer;
using namespace std::chrono_literals;

constexpr auto kBound = 60s;

std::vector<TStreamEvent> Events(StreamReports& reports) {
  std::vector<TStreamEvent> events;
  for (const StreamReports::Report& report : reports.All()) events.push_back(report.event);
  return events;
}

TEST(AudioEngineNetworkTest, AStallWaitsResumesAndPastTheLimitEndsWithTheReason) {
  BurstyStreamServer server({0ms, 0ms, 16, BurstyStreamServer::kBytesPerSecond});
  StreamReports reports;  // outlives the engine, whose worker may still be reporting
  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}}, TStreamLimits{5s});
  ASSERT_TRUE(engine.Init());
  const OpenResult opened = OpenAndWait(engine, reports, server.Url());
  ASSERT_NE(opened.handle, 0u) << opened.error;
  ASSERT_TRUE(engine.ChannelPlay(opened.handle));
  std::this_thread::sleep_for(500ms);  // playing on the burst
  EXPECT_EQ(Events(reports), std::vector<TStreamEvent>{TStreamEvent::Ready});

  server.Stall();
  ASSERT_TRUE(WaitUntil([&] { return reports.All().size() == 2; }, kBound));
  EXPECT_EQ(Events(reports).back(), TStreamEvent::Waiting);
  EXPECT_EQ(engine.ChannelIsActive(opened.handle), TChannelState::Playing);  // it waits for data
  server.Resume();
  ASSERT_TRUE(WaitUntil([&] { return reports.All().size() == 3; }, kBound));
  EXPECT_EQ(Events(reports).back(), TStreamEvent::Resumed);

  server.Stall();
  ASSERT_TRUE(WaitUntil([&] { return Events(reports).back() == TStreamEvent::Ended; }, kBound));
  // From the last byte, which may have left a piece before the stall began.
  EXPECT_GE(std::chrono::steady_clock::now() - server.LastAudioByte(), 5s);
  EXPECT_EQ(reports.All().back().error, "the server sent nothing for 5 s");
  // Whether the reserve ran out before the limit depends on the machine's pace.
  std::vector<TStreamEvent> events = Events(reports);
  if (events.size() == 5 && events[3] == TStreamEvent::Waiting) events.erase(events.begin() + 3);
  EXPECT_EQ(events, (std::vector<TStreamEvent>{TStreamEvent::Ready, TStreamEvent::Waiting,
                                               TStreamEvent::Resumed, TStreamEvent::Ended}));
  EXPECT_EQ(engine.ChannelIsActive(opened.handle), TChannelState::Stopped);
  EXPECT_TRUE(engine.StreamFree(opened.handle));
}

TEST(AudioEngineNetworkTest, AStreamTheServerClosesEndsWithoutAReasonOnceItsAudioHasPlayed) {
  BurstyStreamServer server({0ms, 0ms, 16, 2 * BurstyStreamServer::kBytesPerSecond});
  StreamReports reports;
  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}});
  ASSERT_TRUE(engine.Init());
  const OpenResult opened = OpenAndWait(engine, reports, server.Url());
  ASSERT_NE(opened.handle, 0u) << opened.error;
  ASSERT_TRUE(engine.ChannelPlay(opened.handle));
  std::this_thread::sleep_for(200ms);
  server.DropListeners();
  const auto dropped = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil([&] { return Events(reports).back() == TStreamEvent::Ended; }, kBound));
  // The 2 s burst plays out first; no refill is waited for, nor the stall limit.
  const auto ended_after = std::chrono::steady_clock::now() - dropped;
  EXPECT_GE(ended_after, 1s);
  EXPECT_LT(ended_after, TStreamLimits{}.stall_limit);
  EXPECT_EQ(reports.All().back().error, "");
  EXPECT_EQ(Events(reports), (std::vector<TStreamEvent>{TStreamEvent::Ready, TStreamEvent::Ended}));
}

}  // namespace
}  // namespace tavimo
