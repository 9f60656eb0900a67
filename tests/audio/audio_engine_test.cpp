// The engine against icecast2 and a PulseAudio null sink: each format plays, is active, shows
// 1 kHz in its spectrum and is heard on the sink's monitor; volume 0 silences it; handles
// that are invalid, streams that cannot open, and the output's stop and start.
#include "audio/audio_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "audio_test_support.h"
#include "fixtures/headline_server.h"
#include "fixtures/icecast_server.h"
#include "fixtures/pulse_server.h"

namespace tavimo {
namespace {

using fixtures::IcecastServer;
using namespace std::chrono_literals;

std::size_t LargestBin(TAudioEngine& engine, TStreamHandle handle) {
  std::array<float, kFftBins> magnitudes{};
  engine.ChannelGetFFT(handle, magnitudes);
  return static_cast<std::size_t>(std::max_element(magnitudes.begin(), magnitudes.end()) -
                                  magnitudes.begin());
}

class AudioEngineTest : public AudioServersTest {};

TEST_F(AudioEngineTest, EachFormatPlaysAudiblyWithItsSpectrumAndVolumeZeroSilencesIt) {
  struct Case {
    const char* mount;
    bool aac_path;
  };
  for (const Case c : {Case{IcecastServer::kMp3Mount, false}, Case{IcecastServer::kOggMount, false},
                       Case{IcecastServer::kAacMount, true}}) {
    SCOPED_TRACE(c.mount);
    TAudioEngine engine(PulseOutput());
    ASSERT_TRUE(engine.Init());
    engine.SetVolume(100);
    const std::string url = icecast_->Url(c.mount);
    const TStreamHandle handle = c.aac_path ? engine.AacStreamCreateURL(url) : engine.StreamCreateURL(url);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Stopped);  // not played yet
    ASSERT_TRUE(engine.ChannelPlay(handle));
    EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Playing);
    // 1 kHz at 44.1 kHz lies between bins 11 (947 Hz) and 12 (1034 Hz) of 512 samples.
    EXPECT_TRUE(WaitUntil([&] {
      const std::size_t bin = LargestBin(engine, handle);
      return bin == 11 || bin == 12;
    }, 5s)) << "largest bin " << LargestBin(engine, handle);
    EXPECT_TRUE(WaitUntil([&] { return fixtures::Rms(pulse_->RecordMonitor(300ms)) > 500.0; }));

    engine.SetVolume(0);
    EXPECT_LT(TailRms(pulse_->RecordMonitor(800ms)), 5.0);
    // The spectrum is taken before the volume: still there.
    const std::size_t bin = LargestBin(engine, handle);
    EXPECT_TRUE(bin == 11 || bin == 12) << bin;
    EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Playing);
    EXPECT_TRUE(engine.StreamFree(handle));
  }
}

TEST_F(AudioEngineTest, InvalidHandlesAreAnsweredWithoutEffect) {
  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}});
  EXPECT_EQ(engine.StreamCreateURL(icecast_->Url(IcecastServer::kMp3Mount)), 0u);  // not open
  ASSERT_TRUE(engine.Init());
  std::array<float, kFftBins> magnitudes{};
  for (const TStreamHandle invalid : {0u, 1u, 12345u}) {
    EXPECT_EQ(engine.ChannelIsActive(invalid), TChannelState::Stopped);
    EXPECT_FALSE(engine.ChannelPlay(invalid));
    EXPECT_FALSE(engine.StreamFree(invalid));
    EXPECT_FALSE(engine.ChannelGetFFT(invalid, magnitudes));
  }
  const TStreamHandle first = engine.StreamCreateURL(icecast_->Url(IcecastServer::kMp3Mount));
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(engine.ChannelPlay(first));
  EXPECT_TRUE(engine.StreamFree(first));
  EXPECT_EQ(engine.ChannelIsActive(first), TChannelState::Stopped);
  EXPECT_FALSE(engine.StreamFree(first));
  const TStreamHandle second = engine.StreamCreateURL(icecast_->Url(IcecastServer::kMp3Mount));
  EXPECT_GT(second, first);  // never given twice
  engine.Free();
  EXPECT_EQ(engine.ChannelIsActive(second), TChannelState::Stopped);
  EXPECT_EQ(engine.StreamCreateURL(icecast_->Url(IcecastServer::kMp3Mount)), 0u);
}

TEST_F(AudioEngineTest, StopPausesEveryStreamAndStartResumesThem) {
  TAudioEngine engine(PulseOutput());
  ASSERT_TRUE(engine.Init());
  const TStreamHandle handle = engine.StreamCreateURL(icecast_->Url(IcecastServer::kOggMount));
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(engine.ChannelPlay(handle));
  ASSERT_TRUE(engine.Stop());
  EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Paused);
  EXPECT_FALSE(engine.ChannelPlay(handle));  // the output is stopped
  EXPECT_LT(TailRms(pulse_->RecordMonitor(800ms)), 5.0);
  ASSERT_TRUE(engine.Start());
  EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Playing);
  // Resuming may take a moment on a loaded machine; the sound must come back.
  EXPECT_TRUE(WaitUntil([&] { return fixtures::Rms(pulse_->RecordMonitor(300ms)) > 200.0; }));
}

TEST_F(AudioEngineTest, StreamsThatCannotOpenGiveHandleZeroWithinTheLimit) {
  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}});
  ASSERT_TRUE(engine.Init());
  EXPECT_EQ(engine.StreamCreateURL(icecast_->Url("/none.mp3")), 0u);  // 404
  // The AAC path decodes AAC alone.
  EXPECT_EQ(engine.AacStreamCreateURL(icecast_->Url(IcecastServer::kMp3Mount)), 0u);
  // A server that accepts and never answers: handle 0 after the 5 s limit, not later.
  fixtures::HeadlineServer silent;
  silent.Serve("", fixtures::HeadlineServer::Mode::StallSilent);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(engine.StreamCreateURL(silent.BaseUrl() + "/live"), 0u);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 4500ms);
  EXPECT_LT(took, 7s);
}

TEST_F(AudioEngineTest, AStreamThatTheServerEndsIsNoLongerActive) {
  // One second of MP3, served once with its length, then the connection closes.
  fixtures::TemporaryFolder folder;
  const std::string mp3 = folder.Path() + "/second.mp3";
  {
    fixtures::ChildProcess ffmpeg({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-f",
                                   "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=1",
                                   "-c:a", "libmp3lame", "-b:a", "128k", mp3},
                                  fixtures::ChildProcess::Options{});
    ASSERT_TRUE(WaitUntil([&] { return !ffmpeg.Alive(); }, 20s));
  }
  std::ifstream file(mp3, std::ios::binary);
  fixtures::HeadlineServer server;
  server.Serve(std::string(std::istreambuf_iterator<char>(file), {}));

  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}});
  ASSERT_TRUE(engine.Init());
  const TStreamHandle handle = engine.StreamCreateURL(server.BaseUrl() + "/second.mp3");
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(engine.ChannelPlay(handle));
  EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Playing);
  EXPECT_TRUE(WaitUntil([&] { return engine.ChannelIsActive(handle) == TChannelState::Stopped; }, 10s));
  EXPECT_FALSE(engine.ChannelPlay(handle));  // an ended stream does not start again
  EXPECT_TRUE(engine.StreamFree(handle));
}

}  // namespace
}  // namespace tavimo
