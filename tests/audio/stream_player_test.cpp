// The play button's steps over the real engine, icecast2 and a PulseAudio null sink: no
// selection, the TYPE's path, a stream that cannot open, stopping what plays whatever is
// selected, the volume slider, and the spectrum's reading.
#include "audio/stream_player.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "fixtures/icecast_server.h"
#include "fixtures/pulse_server.h"

namespace tavimo {
namespace {

using fixtures::IcecastServer;
using namespace std::chrono_literals;

class StreamPlayerTest : public AudioServersTest {
 protected:
  std::unique_ptr<TStreamPlayer> MakePlayer() {
    return std::make_unique<TStreamPlayer>(PulseOutput(), [this] { ++repaints_; });
  }
  std::unique_ptr<TLadioClass> Station(const char* mount, const std::string& type) {
    return MakeStation("127.0.0.1", icecast_->Port(), mount, type, "name");
  }
  bool Playing(TStreamPlayer& player) {
    return player.Engine().ChannelIsActive(player.PlayStream()) == TChannelState::Playing;
  }

  int repaints_ = 0;
};

TEST_F(StreamPlayerTest, NoSelectionPutsTheButtonUpAndPlaysNothing) {
  auto player = MakePlayer();
  EXPECT_FALSE(player->ToolPlayClick(true, nullptr, ""));
  EXPECT_EQ(player->PlayStream(), 0u);
  EXPECT_EQ(player->PlayingKey(), "");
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
    EXPECT_TRUE(player->ToolPlayClick(true, station.get(), "key"));
    EXPECT_EQ(player->PlayingKey(), "key");  // set whether or not the stream opened
    EXPECT_EQ(player->PlayStream() != 0, c.plays);
    EXPECT_EQ(Playing(*player), c.plays);
    player->ToolPlayClick(false, station.get(), "key");
  }
}

TEST_F(StreamPlayerTest, ReleasingStopsWhatPlaysWhateverIsSelected) {
  auto player = MakePlayer();
  player->TrackBar1Change(50);
  auto a = Station(IcecastServer::kMp3Mount, "audio/mpeg");
  auto b = Station(IcecastServer::kOggMount, "application/ogg");
  ASSERT_TRUE(player->ToolPlayClick(true, a.get(), "key-a"));
  const TStreamHandle stream_a = player->PlayStream();
  ASSERT_TRUE(Playing(*player));
  std::array<float, kFftBins> magnitudes{};
  EXPECT_TRUE(player->GetFFT(magnitudes));

  EXPECT_FALSE(player->ToolPlayClick(false, b.get(), "key-b"));  // B selected, A stops
  EXPECT_EQ(player->PlayingKey(), "");
  EXPECT_EQ(player->PlayStream(), stream_a);  // the freed handle stays
  EXPECT_EQ(player->Engine().ChannelIsActive(stream_a), TChannelState::Stopped);
  EXPECT_FALSE(player->GetFFT(magnitudes));

  ASSERT_TRUE(player->ToolPlayClick(true, b.get(), "key-b"));
  EXPECT_EQ(player->PlayingKey(), "key-b");
  EXPECT_NE(player->PlayStream(), stream_a);
  EXPECT_TRUE(Playing(*player));
  // Pressed again with another station while playing: the old stream goes first.
  const TStreamHandle stream_b = player->PlayStream();
  ASSERT_TRUE(player->ToolPlayClick(true, a.get(), "key-a"));
  EXPECT_EQ(player->Engine().ChannelIsActive(stream_b), TChannelState::Stopped);
  EXPECT_TRUE(Playing(*player));
  EXPECT_EQ(repaints_, 4);
}

TEST_F(StreamPlayerTest, AStreamThatCannotOpenStillMarksTheRow) {
  auto player = MakePlayer();
  auto gone = Station("/none.mp3", "audio/mpeg");
  EXPECT_TRUE(player->ToolPlayClick(true, gone.get(), "key"));  // the button stays down
  EXPECT_EQ(player->PlayStream(), 0u);
  EXPECT_EQ(player->PlayingKey(), "key");
  EXPECT_FALSE(player->ToolPlayClick(false, gone.get(), "key"));
  EXPECT_EQ(player->PlayingKey(), "key");  // handle 0: releasing changes nothing
}

TEST_F(StreamPlayerTest, VolumeSliderAppliesAtEveryChangeAlsoBeforePlaying) {
  auto player = MakePlayer();
  player->TrackBar1Change(0);
  EXPECT_EQ(player->Engine().Volume(), 0);
  auto station = Station(IcecastServer::kMp3Mount, "audio/mpeg");
  ASSERT_TRUE(player->ToolPlayClick(true, station.get(), "key"));
  ASSERT_TRUE(Playing(*player));
  EXPECT_LT(fixtures::Rms(pulse_->RecordMonitor(500ms)), 5.0);
  player->TrackBar1Change(100);
  EXPECT_TRUE(WaitUntil([&] { return fixtures::Rms(pulse_->RecordMonitor(300ms)) > 200.0; }));
  // Destroyed while playing: the stream is stopped and freed, then the output released.
  player.reset();
  EXPECT_LT(TailRms(pulse_->RecordMonitor(800ms)), 5.0);
}

}  // namespace
}  // namespace tavimo
