// The play button's steps over the real engine, icecast2 and a PulseAudio null sink: no
// selection, the TYPE's path, a stream that cannot open (and why), stopping what plays
// whatever is selected, the volume slider, the spectrum's reading, and a stream that opens
// while the event loop goes on: pressing again gives it up, destroying the player is clean.
#include "audio/qt/stream_player.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "fixtures/silent_server.h"
#include "audio_test_support.h"
#include "fixtures/icecast_server.h"
#include "fixtures/pulse_server.h"

namespace tavimo {
namespace {

using fixtures::IcecastServer;
using namespace std::chrono_literals;

constexpr auto kBound = 60s;  // every wait for the player ends by then

class StreamPlayerTest : public AudioServersTest {
 protected:

  std::unique_ptr<TStreamPlayer> MakePlayer() {
    auto player = std::make_unique<TStreamPlayer>(PulseOutput(), [this] { ++repaints_; });
    QObject::connect(player.get(), &TStreamPlayer::Failed,
                     [this](const QString& message) { failures_.push_back(message.toStdString()); });
    return player;
  }
  std::unique_ptr<TLadioClass> Station(const char* mount, const std::string& type) {
    return MakeStation("127.0.0.1", icecast_->Port(), mount, type, "name");
  }
  static bool Playing(TStreamPlayer& player) {
    return player.Engine().ChannelIsActive(player.PlayStream()) == TChannelState::Playing;
  }
  // A press down, and the open's outcome.
  static bool Press(TStreamPlayer& player, const TLadioClass& station, const std::string& key) {
    const bool shown = player.ToolPlayClick(true, &station, key);
    EXPECT_EQ(player.State(), TPlayState::Connecting);
    EXPECT_TRUE(WaitHandlingEvents([&] { return player.State() != TPlayState::Connecting; }, kBound));
    return shown;
  }

  int repaints_ = 0;
  std::vector<std::string> failures_;
};

TEST_F(StreamPlayerTest, NoSelectionPutsTheButtonUpAndPlaysNothing) {
  auto player = MakePlayer();
  EXPECT_FALSE(player->ToolPlayClick(true, nullptr, ""));
  EXPECT_EQ(player->PlayStream(), 0u);
  EXPECT_EQ(player->PlayingKey(), "");
  EXPECT_EQ(player->State(), TPlayState::Idle);
  EXPECT_EQ(repaints_, 1);
  EXPECT_FALSE(player->ToolPlayClick(false, nullptr, ""));  // up with nothing played: nothing
  EXPECT_EQ(repaints_, 2);
  std::array<float, kFftBins> magnitudes{};
  EXPECT_FALSE(player->GetFFT(magnitudes));
}

TEST_F(StreamPlayerTest, TypeChoosesThePathAfterLowerCasing) {
  auto player = MakePlayer();
  struct Case {
    const char* mount;
    const char* type;
    bool plays;
  };
  const Case cases[] = {
      {IcecastServer::kAacMount, "audio/aacp", true},   // the AAC path
      {IcecastServer::kMp3Mount, "audio/aacp", false},  // the AAC path decodes AAC alone
      {IcecastServer::kMp3Mount, "audio/mpeg", true},
      {IcecastServer::kMp3Mount, "audio/MPEG", true},   // lower-cased: MP3
      {IcecastServer::kOggMount, "application/ogg", true},
      {IcecastServer::kOggMount, "", true},             // kind none: the general path
      {IcecastServer::kAacMount, "audio/aac", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mount) + " " + c.type);
    auto station = Station(c.mount, c.type);
    EXPECT_TRUE(Press(*player, *station, "key"));
    EXPECT_EQ(player->PlayingKey(), c.plays ? "key" : "");  // marked only while it sounds
    EXPECT_EQ(player->PlayStream() != 0, c.plays);
    EXPECT_EQ(Playing(*player), c.plays);
    EXPECT_EQ(player->State(), c.plays ? TPlayState::Playing : TPlayState::Idle);
    player->ToolPlayClick(false, station.get(), "key");
  }
}

TEST_F(StreamPlayerTest, ReleasingStopsWhatPlaysWhateverIsSelected) {
  auto player = MakePlayer();
  player->TrackBar1Change(50);
  auto a = Station(IcecastServer::kMp3Mount, "audio/mpeg");
  auto b = Station(IcecastServer::kOggMount, "application/ogg");
  ASSERT_TRUE(Press(*player, *a, "key-a"));
  const TStreamHandle stream_a = player->PlayStream();
  ASSERT_TRUE(Playing(*player));
  std::array<float, kFftBins> magnitudes{};
  EXPECT_TRUE(player->GetFFT(magnitudes));

  EXPECT_FALSE(player->ToolPlayClick(false, b.get(), "key-b"));  // B selected, A stops
  EXPECT_EQ(player->PlayingKey(), "");
  EXPECT_EQ(player->State(), TPlayState::Idle);
  EXPECT_EQ(player->PlayStream(), stream_a);  // the freed handle stays
  EXPECT_EQ(player->Engine().ChannelIsActive(stream_a), TChannelState::Stopped);
  EXPECT_FALSE(player->GetFFT(magnitudes));

  ASSERT_TRUE(Press(*player, *b, "key-b"));
  EXPECT_EQ(player->PlayingKey(), "key-b");
  EXPECT_NE(player->PlayStream(), stream_a);
  EXPECT_TRUE(Playing(*player));
  // Pressed again with another station while playing: the old stream goes first.
  const TStreamHandle stream_b = player->PlayStream();
  player->ToolPlayClick(true, a.get(), "key-a");
  EXPECT_EQ(player->Engine().ChannelIsActive(stream_b), TChannelState::Stopped);
  EXPECT_EQ(player->PlayingKey(), "");  // nothing plays while A opens
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() != TPlayState::Connecting; }, kBound));
  EXPECT_EQ(player->PlayingKey(), "key-a");
  EXPECT_TRUE(Playing(*player));
  // Each press and each open's outcome repaints the list.
  EXPECT_EQ(repaints_, 7);
  EXPECT_TRUE(failures_.empty());
}

TEST_F(StreamPlayerTest, AStreamThatCannotOpenMarksNoRowAndSaysWhy) {
  auto player = MakePlayer();
  std::vector<TPlayState> states;
  QObject::connect(player.get(), &TStreamPlayer::StateChanged, [&](TPlayState state) { states.push_back(state); });
  auto gone = Station("/none.mp3", "audio/mpeg");
  Press(*player, *gone, "key");
  EXPECT_EQ(player->State(), TPlayState::Idle);
  EXPECT_EQ(states, (std::vector<TPlayState>{TPlayState::Connecting, TPlayState::Idle}));
  EXPECT_EQ(player->PlayStream(), 0u);
  EXPECT_EQ(player->PlayingKey(), "");
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0].rfind("ストリームを開けません: ", 0), 0u) << failures_[0];
  EXPECT_NE(failures_[0].find("Not Found"), std::string::npos) << failures_[0];
  EXPECT_FALSE(player->ToolPlayClick(false, gone.get(), "key"));
  EXPECT_EQ(player->PlayingKey(), "");
  // A stream that plays after the failure is marked as usual.
  auto live = Station(IcecastServer::kMp3Mount, "audio/mpeg");
  EXPECT_TRUE(Press(*player, *live, "live"));
  EXPECT_EQ(player->PlayingKey(), "live");
  EXPECT_TRUE(Playing(*player));
}

TEST_F(StreamPlayerTest, VolumeSliderAppliesAtEveryChangeAlsoBeforePlaying) {
  auto player = MakePlayer();
  player->TrackBar1Change(0);
  EXPECT_EQ(player->Engine().Volume(), 0);
  auto station = Station(IcecastServer::kMp3Mount, "audio/mpeg");
  ASSERT_TRUE(Press(*player, *station, "key"));
  ASSERT_TRUE(Playing(*player));
  EXPECT_LT(fixtures::Rms(pulse_->RecordMonitor(500ms)), 5.0);
  player->TrackBar1Change(100);
  EXPECT_TRUE(WaitHandlingEvents([&] { return fixtures::Rms(pulse_->RecordMonitor(300ms)) > 200.0; }, kBound));
  // Past the open's time limit it plays on, and the graph still reads it.
  WaitHandlingEvents([] { return false; }, TAudioEngine::kOpenTimeout + 1s);
  EXPECT_EQ(player->State(), TPlayState::Playing);
  EXPECT_TRUE(Playing(*player));
  std::array<float, kFftBins> magnitudes{};
  EXPECT_TRUE(player->GetFFT(magnitudes));
  EXPECT_TRUE(failures_.empty());
  // Destroyed while playing: the stream is stopped and freed, then the output released.
  player.reset();
  EXPECT_TRUE(WaitUntil([&] { return TailRms(pulse_->RecordMonitor(800ms)) < 5.0; }, kBound));
}

TEST_F(StreamPlayerTest, WhileAStreamOpensTheEventLoopRunsAndASecondPressGivesUp) {
  SilentServer silent(4s);  // accepts, then sends nothing for 4 s
  auto player = MakePlayer();
  auto station = MakeStation("127.0.0.1", silent.Port(), "/live", "audio/mpeg", "silent");
  std::vector<TPlayState> states;
  QObject::connect(player.get(), &TStreamPlayer::StateChanged, [&](TPlayState state) { states.push_back(state); });
  // A timer of the UI thread, due long before the server would answer.
  std::optional<TPlayState> state_at_tick;
  QTimer tick;
  tick.setSingleShot(true);
  QObject::connect(&tick, &QTimer::timeout, [&] { state_at_tick = player->State(); });
  tick.start(100);

  EXPECT_TRUE(player->ToolPlayClick(true, station.get(), "key"));
  EXPECT_EQ(player->State(), TPlayState::Connecting);
  ASSERT_TRUE(WaitHandlingEvents([&] { return silent.Accepted() == 1 && state_at_tick.has_value(); }, kBound));
  EXPECT_EQ(*state_at_tick, TPlayState::Connecting);  // the tick came while the stream opened
  EXPECT_EQ(player->PlayingKey(), "");

  EXPECT_FALSE(player->ToolPlayClick(false, station.get(), "key"));  // gives up
  EXPECT_EQ(player->State(), TPlayState::Idle);
  // The player closed the connection, not the server at the end of its 4 s.
  EXPECT_TRUE(WaitHandlingEvents([&] { return silent.ClosedByClient() == 1; }, kBound));
  // Nothing plays afterwards, also past the open's time limit.
  WaitHandlingEvents([] { return false; }, TAudioEngine::kOpenTimeout + 1s);
  EXPECT_EQ(player->State(), TPlayState::Idle);
  EXPECT_EQ(states, (std::vector<TPlayState>{TPlayState::Connecting, TPlayState::Idle}));
  EXPECT_EQ(player->PlayingKey(), "");
  EXPECT_FALSE(Playing(*player));
  std::array<float, kFftBins> magnitudes{};
  EXPECT_FALSE(player->GetFFT(magnitudes));
  EXPECT_TRUE(failures_.empty());
}

TEST_F(StreamPlayerTest, DestroyingThePlayerWhileAStreamOpensIsClean) {
  SilentServer silent(60s);
  auto station = MakeStation("127.0.0.1", silent.Port(), "/live", "audio/mpeg", "silent");
  auto player = MakePlayer();
  EXPECT_TRUE(player->ToolPlayClick(true, station.get(), "key"));
  ASSERT_TRUE(WaitHandlingEvents([&] { return silent.Accepted() == 1; }, kBound));
  player.reset();
  EXPECT_TRUE(WaitHandlingEvents([&] { return silent.ClosedByClient() == 1; }, kBound));
  // Destroyed at once after the press, before the open has begun; and nothing arrives
  // for the destroyed players afterwards.
  player = MakePlayer();
  player->ToolPlayClick(true, station.get(), "key");
  player.reset();
  WaitHandlingEvents([] { return false; }, 500ms);
  EXPECT_TRUE(failures_.empty());
}

}  // namespace
}  // namespace tavimo
