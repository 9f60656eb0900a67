// SPDX-License-Identifier: GPL-3.0-or-later
// The player opens a lost stream again, heard on a PulseAudio null sink's monitor: after a
// stall past the limit, after icecast2 stopped and started again, and not past the budget
// (the message, the mark gone); releasing 再生 while it waits to try again stops at once, and
// the network coming back makes it try at once.
#include "audio/qt/stream_player.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "fixtures/bursty_stream_server.h"
#include "fixtures/monitor_recording.h"
#include "player_reports.h"

namespace tavimo {
namespace {

using fixtures::BurstyStreamServer;
using fixtures::IcecastServer;
using fixtures::MonitorRecording;
using namespace std::chrono_literals;

constexpr auto kBound = 60s;

class PlaybackReconnectTest : public AudioServersTest {
 protected:
  std::unique_ptr<TStreamPlayer> MakePlayer(TPlayerLimits limits = {}) {
    auto player = std::make_unique<TStreamPlayer>(PulseOutput(), nullptr, limits);
    player->SetVolume(50);
    KeepReports(*player, status_texts_, failures_);
    return player;
  }
  static void Pass(std::chrono::milliseconds duration) { WaitHandlingEvents([] { return false; }, duration); }
  // Sound on the monitor soon (the sink plays what was heard after the call).
  static bool Heard() {
    return WaitHandlingEvents([] { return fixtures::Rms(pulse_->RecordMonitor(300ms)) > 200.0; }, kBound);
  }
  bool Said(const std::string& text) const {
    return std::find(status_texts_.begin(), status_texts_.end(), text) != status_texts_.end();
  }

  std::vector<std::string> status_texts_;
  std::vector<std::string> failures_;
};

TEST_F(PlaybackReconnectTest, AStallPastTheLimitReconnectsAndPlaysWhenTheServerAnswersAgain) {
  BurstyStreamServer server({0ms, 0ms, 16, BurstyStreamServer::kBytesPerSecond});
  auto player = MakePlayer();
  auto station = MakeStation("127.0.0.1", server.Port(), BurstyStreamServer::kMount, "audio/mpeg", "live");
  ASSERT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));
  ASSERT_TRUE(Heard());

  server.Stall();
  const auto stalled = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Reconnecting; }, kBound));
  // Not before the stall limit, counted from the last byte (a piece may have left before
  // the stall began).
  const auto lost_after = std::chrono::steady_clock::now() - server.LastAudioByte();
  EXPECT_GE(lost_after, TStreamLimits{}.stall_limit);
  EXPECT_EQ(player->PlayingKey(), "key");
  EXPECT_TRUE(Said("受信待ち…"));
  EXPECT_TRUE(Said("再接続中… (1)"));
  Pass(std::chrono::duration_cast<std::chrono::milliseconds>(stalled + 15s - std::chrono::steady_clock::now()));
  EXPECT_EQ(player->State(), TPlayState::Reconnecting);  // tries while the server is silent

  server.Resume();
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));
  EXPECT_GE(server.Accepted(), 2);
  EXPECT_EQ(player->PlayingKey(), "key");
  EXPECT_EQ(status_texts_.back(), "");
  EXPECT_TRUE(Heard());
  EXPECT_TRUE(failures_.empty()) << failures_.front();
}

TEST_F(PlaybackReconnectTest, IcecastStoppedAndStartedAgainPlaysAgainWithinTheBudget) {
  auto player = MakePlayer();
  auto station = MakeStation("127.0.0.1", icecast_->Port(), IcecastServer::kMp3Mount, "audio/mpeg", "sine");
  ASSERT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));
  ASSERT_TRUE(Heard());

  icecast_->Stop();
  const auto stopped = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Reconnecting; }, kBound));
  Pass(3s);  // a try or two meet no server
  icecast_->Start();
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, TReconnectSchedule::kBudget);
  EXPECT_EQ(player->PlayingKey(), "key");
  EXPECT_TRUE(Heard());
  EXPECT_TRUE(failures_.empty()) << failures_.front();
}

TEST_F(PlaybackReconnectTest, AServerThatNeverComesBackGivesUpAfterTheBudget) {
  BurstyStreamServer server({0ms, 0ms, 16, 0});
  TPlayerLimits limits;
  limits.reconnect_budget = 6s;
  auto player = MakePlayer(limits);
  std::vector<TPlayState> states;
  QObject::connect(player.get(), &TStreamPlayer::StateChanged, [&](TPlayState state) { states.push_back(state); });
  auto station = MakeStation("127.0.0.1", server.Port(), BurstyStreamServer::kMount, "audio/mpeg", "live");
  ASSERT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));

  server.Refuse(true);
  server.DropListeners();
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Reconnecting; }, kBound));
  const auto lost = std::chrono::steady_clock::now();
  EXPECT_TRUE(failures_.empty());
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Idle; }, kBound));
  const auto gave_up_after = std::chrono::steady_clock::now() - lost;
  EXPECT_GE(gave_up_after, limits.reconnect_budget - 1s);
  EXPECT_LT(gave_up_after, limits.reconnect_budget + TAudioEngine::kOpenTimeout + 2s);
  EXPECT_EQ(player->PlayingKey(), "");  // the mark goes; the window puts the button up
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0].rfind("再接続できませんでした: ", 0), 0u) << failures_[0];
  EXPECT_TRUE(Said("再接続中… (2)"));
  EXPECT_EQ(status_texts_.back(), "");
  EXPECT_EQ(states.back(), TPlayState::Idle);
}

TEST_F(PlaybackReconnectTest, ReleasingPlayWhileItWaitsToTryAgainStopsEverythingAtOnce) {
  BurstyStreamServer server({0ms, 0ms, 16, 0});
  auto player = MakePlayer();
  auto station = MakeStation("127.0.0.1", server.Port(), BurstyStreamServer::kMount, "audio/mpeg", "live");
  ASSERT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));
  server.DropListeners();
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Reconnecting; }, kBound));
  const int accepted = server.Accepted();

  player->Stop();
  EXPECT_EQ(player->State(), TPlayState::Idle);
  EXPECT_EQ(player->PlayingKey(), "");
  EXPECT_EQ(status_texts_.back(), "");
  Pass(4s);  // past the first tries' pauses: none is made
  EXPECT_EQ(server.Accepted(), accepted);
  EXPECT_EQ(player->State(), TPlayState::Idle);
  EXPECT_TRUE(failures_.empty()) << failures_.front();
}

TEST_F(PlaybackReconnectTest, TheNetworkComingBackTriesAgainAtOnce) {
  BurstyStreamServer server({0ms, 0ms, 16, 0});
  auto player = MakePlayer();
  auto station = MakeStation("127.0.0.1", server.Port(), BurstyStreamServer::kMount, "audio/mpeg", "live");
  ASSERT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));
  server.Refuse(true);
  server.DropListeners();
  // The third try waits about 4 s after the second fails.
  ASSERT_TRUE(WaitHandlingEvents([&] { return Said("再接続中… (3)"); }, kBound));
  server.Refuse(false);
  const int accepted = server.Accepted();
  const auto returned = std::chrono::steady_clock::now();
  player->NetworkReturned();
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() == TPlayState::Playing; }, kBound));
  EXPECT_LT(std::chrono::steady_clock::now() - returned, 3s);
  EXPECT_EQ(server.Accepted(), accepted + 1);
  EXPECT_EQ(player->PlayingKey(), "key");
  EXPECT_TRUE(failures_.empty()) << failures_.front();
}

}  // namespace
}  // namespace tavimo
