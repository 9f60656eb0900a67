// SPDX-License-Identifier: GPL-3.0-or-later
// Play, Pause and Stop over the real engine, icecast2 and a PulseAudio null sink: the TYPE's
// path, a stream that cannot open (and why), stopping what plays, a pause that keeps the
// station (also while it opens) for a Play after the station is gone, the volume and its
// signal, the spectrum's reading, and a stream that opens while the event loop goes on:
// stopping gives it up, destroying the player is clean.
#include "audio/qt/stream_player.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "fixtures/silent_server.h"
#include "audio_test_support.h"
#include "fixtures/icecast_server.h"
#include "fixtures/pulse_server.h"
#include "directory/station_table.h"

namespace tavimo {
namespace {

using fixtures::IcecastServer;
using namespace std::chrono_literals;

constexpr auto kBound = 60s;  // every wait for the player ends by then

class StreamPlayerTest : public AudioServersTest {
 protected:

  std::unique_ptr<TStreamPlayer> MakePlayer() {
    auto player = std::make_unique<TStreamPlayer>(PulseOutput());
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
  // Play, and the open's outcome.
  static bool Press(TStreamPlayer& player, const TLadioClass& station, const std::string& key) {
    const bool shown = player.Play(TPlayerStation::Of(station, key));
    EXPECT_EQ(player.State(), TPlayState::Connecting);
    EXPECT_TRUE(WaitHandlingEvents([&] { return player.State() != TPlayState::Connecting; }, kBound));
    return shown;
  }

  std::vector<std::string> failures_;
};

TEST_F(StreamPlayerTest, StopAndPauseWithNothingPlayedDoNothing) {
  auto player = MakePlayer();
  int told = 0;
  QObject::connect(player.get(), &TStreamPlayer::StateChanged, [&] { ++told; });
  QObject::connect(player.get(), &TStreamPlayer::StationChanged, [&] { ++told; });
  player->Pause();
  player->Stop();
  EXPECT_EQ(player->PlayStream(), 0u);
  EXPECT_EQ(player->PlayingKey(), "");
  EXPECT_EQ(player->Station(), TPlayerStation{});
  EXPECT_EQ(player->State(), TPlayState::Idle);
  EXPECT_EQ(told, 0);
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
    player->Stop();
  }
}

TEST_F(StreamPlayerTest, ReleasingStopsWhatPlaysWhateverIsSelected) {
  auto player = MakePlayer();
  auto a = Station(IcecastServer::kMp3Mount, "audio/mpeg");
  auto b = Station(IcecastServer::kOggMount, "application/ogg");
  ASSERT_TRUE(Press(*player, *a, "key-a"));
  const TStreamHandle stream_a = player->PlayStream();
  ASSERT_TRUE(Playing(*player));
  std::array<float, kFftBins> magnitudes{};
  EXPECT_TRUE(player->GetFFT(magnitudes));

  player->Stop();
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
  EXPECT_TRUE(player->Play(TPlayerStation::Of(*a, "key-a")));
  EXPECT_EQ(player->Engine().ChannelIsActive(stream_b), TChannelState::Stopped);
  EXPECT_EQ(player->PlayingKey(), "");  // nothing plays while A opens
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() != TPlayState::Connecting; }, kBound));
  EXPECT_EQ(player->PlayingKey(), "key-a");
  EXPECT_TRUE(Playing(*player));
  // Play of what plays goes on with the same stream.
  const TStreamHandle stream_a2 = player->PlayStream();
  EXPECT_TRUE(player->Play(TPlayerStation::Of(*a, "key-a")));
  EXPECT_EQ(player->State(), TPlayState::Playing);
  EXPECT_EQ(player->PlayStream(), stream_a2);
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
  EXPECT_EQ(player->Station(), TPlayerStation{});  // a failed open keeps no station
  player->Stop();
  EXPECT_EQ(player->PlayingKey(), "");
  // A stream that plays after the failure is marked as usual.
  auto live = Station(IcecastServer::kMp3Mount, "audio/mpeg");
  EXPECT_TRUE(Press(*player, *live, "live"));
  EXPECT_EQ(player->PlayingKey(), "live");
  EXPECT_TRUE(Playing(*player));
}

TEST_F(StreamPlayerTest, TheVolumeAppliesAtEveryChangeAlsoBeforePlaying) {
  auto player = MakePlayer();
  EXPECT_EQ(player->Volume(), TStreamPlayer::kDefaultVolume);
  EXPECT_EQ(player->Engine().Volume(), TStreamPlayer::kDefaultVolume);
  std::vector<int> told;
  QObject::connect(player.get(), &TStreamPlayer::VolumeChanged, [&](int volume) { told.push_back(volume); });
  player->SetVolume(0);
  player->SetVolume(0);     // no change: nothing told
  player->SetVolume(-5);    // cut to 0-100
  player->SetVolume(180);
  EXPECT_EQ(told, (std::vector<int>{0, 100}));
  player->SetVolume(0);
  EXPECT_EQ(player->Engine().Volume(), 0);
  auto station = Station(IcecastServer::kMp3Mount, "audio/mpeg");
  ASSERT_TRUE(Press(*player, *station, "key"));
  ASSERT_TRUE(Playing(*player));
  EXPECT_LT(fixtures::Rms(pulse_->RecordMonitor(500ms)), 5.0);
  player->SetVolume(100);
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

  EXPECT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  EXPECT_EQ(player->State(), TPlayState::Connecting);
  ASSERT_TRUE(WaitHandlingEvents([&] { return silent.Accepted() == 1 && state_at_tick.has_value(); }, kBound));
  EXPECT_EQ(*state_at_tick, TPlayState::Connecting);  // the tick came while the stream opened
  EXPECT_EQ(player->PlayingKey(), "");

  player->Stop();  // gives up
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
  EXPECT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  ASSERT_TRUE(WaitHandlingEvents([&] { return silent.Accepted() == 1; }, kBound));
  player.reset();
  EXPECT_TRUE(WaitHandlingEvents([&] { return silent.ClosedByClient() == 1; }, kBound));
  // Destroyed at once after the press, before the open has begun; and nothing arrives
  // for the destroyed players afterwards.
  player = MakePlayer();
  player->Play(TPlayerStation::Of(*station, "key"));
  player.reset();
  WaitHandlingEvents([] { return false; }, 500ms);
  EXPECT_TRUE(failures_.empty());
}

// Pause keeps a copy of what Play needs: the station's record may be gone by the Play (it
// left the headline), and the stream rejoins live. The states say when sound plays.
TEST_F(StreamPlayerTest, PauseKeepsTheStationForAPlayAfterItsRecordIsGone) {
  auto player = MakePlayer();
  std::vector<TPlayState> states;
  QObject::connect(player.get(), &TStreamPlayer::StateChanged, [&](TPlayState state) { states.push_back(state); });
  auto station = Station(IcecastServer::kMp3Mount, "audio/mpeg");
  ASSERT_TRUE(Press(*player, *station, "key"));
  ASSERT_TRUE(Playing(*player));
  const TStreamHandle first = player->PlayStream();
  const TPlayerStation kept = player->Station();
  EXPECT_EQ(kept.Key, "key");
  EXPECT_EQ(kept.Name, "name");
  EXPECT_EQ(kept.Url, station->StreamURL());

  player->Pause();
  EXPECT_EQ(player->State(), TPlayState::Paused);
  EXPECT_EQ(player->PlayingKey(), "");
  EXPECT_FALSE(player->Sounds("key"));
  EXPECT_EQ(player->Station(), kept);
  EXPECT_EQ(player->Engine().ChannelIsActive(first), TChannelState::Stopped);
  EXPECT_TRUE(WaitUntil([&] { return TailRms(pulse_->RecordMonitor(800ms)) < 5.0; }, kBound));
  player->Pause();  // paused already: nothing
  station.reset();

  ASSERT_TRUE(player->Play(player->Station()));
  ASSERT_TRUE(WaitHandlingEvents([&] { return player->State() != TPlayState::Connecting; }, kBound));
  EXPECT_EQ(player->State(), TPlayState::Playing);
  EXPECT_NE(player->PlayStream(), first);
  EXPECT_EQ(player->PlayingKey(), "key");
  EXPECT_TRUE(WaitHandlingEvents([&] { return fixtures::Rms(pulse_->RecordMonitor(300ms)) > 200.0; }, kBound));
  player->Stop();
  EXPECT_EQ(player->Station(), TPlayerStation{});
  EXPECT_EQ(states, (std::vector<TPlayState>{TPlayState::Connecting, TPlayState::Playing, TPlayState::Paused,
                                             TPlayState::Connecting, TPlayState::Playing, TPlayState::Idle}));
  EXPECT_TRUE(failures_.empty());
}

TEST_F(StreamPlayerTest, APauseWhileTheStreamOpensKeepsThatStation) {
  SilentServer silent(60s);
  auto player = MakePlayer();
  auto station = MakeStation("127.0.0.1", silent.Port(), "/live", "audio/mpeg", "silent");
  ASSERT_TRUE(player->Play(TPlayerStation::Of(*station, "key")));
  ASSERT_TRUE(WaitHandlingEvents([&] { return silent.Accepted() == 1; }, kBound));
  player->Pause();
  EXPECT_EQ(player->State(), TPlayState::Paused);
  EXPECT_EQ(player->Station().Key, "key");
  EXPECT_EQ(player->Station().Name, "silent");
  EXPECT_TRUE(WaitHandlingEvents([&] { return silent.ClosedByClient() == 1; }, kBound));
  // Play opens that station again.
  ASSERT_TRUE(player->Play(player->Station()));
  EXPECT_EQ(player->State(), TPlayState::Connecting);
  EXPECT_TRUE(WaitHandlingEvents([&] { return silent.Accepted() == 2; }, kBound));
  player.reset();
  EXPECT_TRUE(failures_.empty());
}

// After a merge the kept station takes the headline's new song; once it has left, it keeps
// what it had.
TEST_F(StreamPlayerTest, RelistedTakesTheNewSongOfTheKeptStation) {
  SilentServer silent(60s);
  auto player = MakePlayer();
  TStationTable table;
  const auto with_song = [&](const std::string& song) {
    auto station = MakeStation("127.0.0.1", silent.Port(), "/live", "audio/mpeg", "silent");
    std::vector<std::string> fields = station->Fields;
    fields.push_back("SONG=" + song);
    station->Fields = std::move(fields);
    return station;
  };
  auto station = with_song("first");
  const std::string key = "key";
  ASSERT_TRUE(player->Play(TPlayerStation::Of(*station, key)));
  int changes = 0;
  QObject::connect(player.get(), &TStreamPlayer::StationChanged, [&] { ++changes; });
  {
    auto listed = with_song("second");
    std::lock_guard lock(table.Mutex());
    table.InsertFront(key, std::move(listed));
    player->Relisted(table);
  }
  EXPECT_EQ(player->Station().Song, "second");
  EXPECT_EQ(changes, 1);
  TStationTable empty;
  player->Relisted(empty);
  EXPECT_EQ(player->Station().Song, "second");
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace tavimo
