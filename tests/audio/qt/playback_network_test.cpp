// SPDX-License-Identifier: GPL-3.0-or-later
// The player on networks that are not steady, heard on a PulseAudio null sink's monitor: a
// stream in bursts after random pauses (fixed seed) sounds within 3.5 s and without a
// drop-out from its first sound; a stream that stalls shows "受信待ち…", keeps its mark and plays on when the data
// comes back.
#include "audio/qt/stream_player.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "fixtures/bursty_stream_server.h"
#include "fixtures/monitor_recording.h"
#include "player_reports.h"

namespace tavimo {
namespace {

using fixtures::BurstyStreamServer;
using fixtures::MonitorRecording;
using namespace std::chrono_literals;

constexpr auto kBound = 60s;
constexpr std::size_t kGapFrames = MonitorRecording::kRate / 20;  // 50 ms

double Seconds(MonitorRecording::Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

class PlaybackNetworkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pulse_ = new fixtures::PulseServer; }
  static void TearDownTestSuite() { delete pulse_; }

  std::unique_ptr<TStreamPlayer> MakePlayer() {
    auto player = std::make_unique<TStreamPlayer>(
        TAudioOutput{TAudioOutput::Kind::Pulse, pulse_->Address(), fixtures::PulseServer::kSink});
    player->SetVolume(50);
    KeepReports(*player, status_texts_, failures_);
    return player;
  }
  static std::unique_ptr<TLadioClass> Station(const BurstyStreamServer& server) {
    return MakeStation("127.0.0.1", server.Port(), BurstyStreamServer::kMount, "audio/mpeg", "live");
  }
  // Handles events for `duration`.
  static void Pass(std::chrono::milliseconds duration) {
    WaitHandlingEvents([] { return false; }, duration);
  }

  static inline fixtures::PulseServer* pulse_ = nullptr;
  std::vector<std::string> status_texts_;
  std::vector<std::string> failures_;
};

TEST(SilentRunsTest, FindsStretchesBelowTheLevelOfAtLeastTheLength) {
  // Frames as pairs; 1000 is sound, 0 and 99 are silence.
  const std::vector<std::int16_t> samples = {1000, 1000, 0, 0, 99, -99, 0, 0, 1000, 0,
                                             0, 0, 0, 0, -1000, 1000, 0, 0, 0, 0};
  const auto runs = fixtures::SilentRuns(samples, 2);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].start, 1u);
  EXPECT_EQ(runs[0].length, 3u);
  EXPECT_EQ(runs[1].start, 5u);  // a frame with one loud channel is sound
  EXPECT_EQ(runs[1].length, 2u);
  EXPECT_EQ(runs[2].start, 8u);  // up to the end
  EXPECT_EQ(runs[2].length, 2u);
  EXPECT_TRUE(fixtures::SilentRuns(samples, 4).empty());
  EXPECT_EQ(fixtures::FirstSound(samples), 0u);
  EXPECT_EQ(fixtures::FirstSound({0, 0, 5, -200}), 1u);
  EXPECT_EQ(fixtures::FirstSound({0, 0}), 1u);
}

// Pauses of 0.2 to 2 s, the data of each pause coming after it at once: a home connection
// over Wi-Fi. The stream never runs ahead of real time, so the player waits for a reserve
// that covers the pauses it has seen before the first sound, and from then on it must not
// break up.
TEST_F(PlaybackNetworkTest, ABurstyStreamPlaysWithoutGapsFromItsFirstSound) {
  BurstyStreamServer server({200ms, 2000ms, 16, 0});
  auto player = MakePlayer();
  MonitorRecording monitor(pulse_->Address(), fixtures::PulseServer::kSink);
  auto station = Station(server);
  const auto played = MonitorRecording::Clock::now();
  ASSERT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  ASSERT_TRUE(WaitHandlingEvents([&] { return server.Accepted() == 1; }, kBound));
  ASSERT_TRUE(WaitHandlingEvents(
      [&] { return server.FirstAudioByte() != MonitorRecording::Clock::time_point{}; }, kBound));
  constexpr auto kListened = 60s;
  Pass(std::chrono::duration_cast<std::chrono::milliseconds>(
      played + 3500ms + kListened + 2s - MonitorRecording::Clock::now()));
  EXPECT_NE(player->State(), TPlayState::Idle);
  EXPECT_EQ(player->PlayingKey(), "key");

  const auto samples = monitor.Samples();
  const std::size_t first = fixtures::FirstSound(samples);
  ASSERT_LT(first, samples.size() / 2) << "nothing was heard";
  const double first_after = Seconds(monitor.TimeOf(first) - played);
  std::printf("first sound %.3f s after the play call, %.3f s after the server's first byte\n", first_after,
              Seconds(monitor.TimeOf(first) - server.FirstAudioByte()));
  EXPECT_LT(first_after, 3.5);
  const std::size_t listened_end = first + kListened.count() * MonitorRecording::kRate;
  ASSERT_GE(samples.size() / 2, listened_end);
  std::vector<std::string> gaps;
  for (const fixtures::SilentRun& run : fixtures::SilentRuns(samples, kGapFrames)) {
    if (run.start < first || run.start >= listened_end) continue;
    const double at = static_cast<double>(run.start - first) / MonitorRecording::kRate;
    std::printf("silent %.3f s from %.2f s\n", static_cast<double>(run.length) / MonitorRecording::kRate, at);
    gaps.push_back(std::to_string(at));
  }
  EXPECT_TRUE(gaps.empty()) << "gaps after the first sound at (s): " << testing::PrintToString(gaps);
  EXPECT_TRUE(failures_.empty()) << failures_.front();
}

TEST_F(PlaybackNetworkTest, AStallOfFiveSecondsWaitsWithItsMarkAndPlaysOnWhenTheDataComesBack) {
  BurstyStreamServer server({0ms, 0ms, 16, BurstyStreamServer::kBytesPerSecond});  // steady, 1 s burst
  auto player = MakePlayer();
  MonitorRecording monitor(pulse_->Address(), fixtures::PulseServer::kSink);
  auto station = Station(server);
  ASSERT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));
  Pass(2s);

  server.Stall();
  const auto stalled = MonitorRecording::Clock::now();
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Waiting; }, kBound));
  EXPECT_EQ(player->PlayingKey(), "key");  // the row keeps its mark
  EXPECT_EQ(player->Engine().ChannelIsActive(player->PlayStream()), TChannelState::Playing);
  ASSERT_FALSE(status_texts_.empty());
  EXPECT_EQ(status_texts_.back(), "受信待ち…");
  Pass(std::chrono::duration_cast<std::chrono::milliseconds>(stalled + 5s - MonitorRecording::Clock::now()));
  EXPECT_EQ(player->State(), TPlayState::Waiting);

  server.Resume();
  const auto resumed = MonitorRecording::Clock::now();
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));
  EXPECT_EQ(status_texts_.back(), "");
  Pass(2s);
  const auto samples = monitor.Samples();
  const auto frame_of = [&](MonitorRecording::Clock::time_point at) {
    return static_cast<std::size_t>(Seconds(at - monitor.Started()) * MonitorRecording::kRate) * 2;
  };
  // Silent while it waited, and sound again soon after the data returned.
  const std::vector<std::int16_t> waiting(samples.begin() + static_cast<long>(frame_of(stalled + 2s)),
                                          samples.begin() + static_cast<long>(frame_of(resumed)));
  EXPECT_LT(fixtures::Rms(waiting), 5.0);
  const std::vector<std::int16_t> after(samples.begin() + static_cast<long>(frame_of(resumed)), samples.end());
  const std::size_t heard = fixtures::FirstSound(after);
  ASSERT_LT(heard, after.size() / 2) << "nothing was heard after the data came back";
  const double heard_after = static_cast<double>(heard) / MonitorRecording::kRate;
  std::printf("sound %.3f s after the data came back\n", heard_after);
  EXPECT_LT(heard_after, 2.0);
  EXPECT_TRUE(failures_.empty()) << failures_.front();
}

}  // namespace
}  // namespace tavimo
