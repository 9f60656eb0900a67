// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against icecast2 and a PulseAudio null sink: each format plays, is active, shows
// 1 kHz in its spectrum and is heard on the sink's monitor; volume 0 silences it; handles
// that are invalid, the output's stop and start, opens that fail with GStreamer's reason or
// the time limit, streams freed or the engine destroyed while they open.
#include "audio/audio_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "audio/audio_core_support.h"
#include "fixtures/silent_server.h"
#include "fixtures/child_process.h"
#include "fixtures/headline_server.h"
#include "fixtures/icecast_server.h"
#include "fixtures/pulse_server.h"

namespace tavimo {
namespace {

using fixtures::IcecastServer;
using namespace std::chrono_literals;

constexpr auto kBound = 60s;  // every wait for the engine ends by then

std::size_t LargestBin(TAudioEngine& engine, TStreamHandle handle) {
  std::array<float, kFftBins> magnitudes{};
  engine.ChannelGetFFT(handle, magnitudes);
  return static_cast<std::size_t>(std::max_element(magnitudes.begin(), magnitudes.end()) -
                                  magnitudes.begin());
}

class AudioEngineTest : public AudioServersTest {
 protected:
  StreamReports reports_;
};

TEST_F(AudioEngineTest, EachFormatPlaysAudiblyWithItsSpectrumAndVolumeZeroSilencesIt) {
  struct Case {
    const char* mount;
    bool aac_path;
  };
  for (const Case c : {Case{IcecastServer::kMp3Mount, false}, Case{IcecastServer::kOggMount, false},
                       Case{IcecastServer::kAacMount, true}}) {
    SCOPED_TRACE(c.mount);
    StreamReports reports;  // each engine counts its handles from 1
    TAudioEngine engine(PulseOutput());
    ASSERT_TRUE(engine.Init());
    engine.SetVolume(100);
    const OpenResult opened = OpenAndWait(engine, reports, icecast_->Url(c.mount), c.aac_path);
    ASSERT_NE(opened.handle, 0u) << opened.error;
    const TStreamHandle handle = opened.handle;
    EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Stopped);  // not played yet
    ASSERT_TRUE(engine.ChannelPlay(handle));
    EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Playing);
    // 1 kHz at 44.1 kHz lies between bins 11 (947 Hz) and 12 (1034 Hz) of 512 samples.
    EXPECT_TRUE(WaitUntil([&] {
      const std::size_t bin = LargestBin(engine, handle);
      return bin == 11 || bin == 12;
    }, kBound)) << "largest bin " << LargestBin(engine, handle);
    EXPECT_TRUE(WaitUntil([&] { return fixtures::Rms(pulse_->RecordMonitor(300ms)) > 500.0; }, kBound));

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
  EXPECT_EQ(engine.StreamCreateURL(icecast_->Url(IcecastServer::kMp3Mount), reports_.Callback()), 0u);  // not open
  ASSERT_TRUE(engine.Init());
  std::array<float, kFftBins> magnitudes{};
  for (const TStreamHandle invalid : {0u, 1u, 12345u}) {
    EXPECT_EQ(engine.ChannelIsActive(invalid), TChannelState::Stopped);
    EXPECT_FALSE(engine.ChannelPlay(invalid));
    EXPECT_FALSE(engine.StreamFree(invalid));
    EXPECT_FALSE(engine.ChannelGetFFT(invalid, magnitudes));
  }
  const TStreamHandle first = OpenAndWait(engine, reports_, icecast_->Url(IcecastServer::kMp3Mount)).handle;
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(engine.ChannelPlay(first));
  EXPECT_TRUE(engine.StreamFree(first));
  EXPECT_EQ(engine.ChannelIsActive(first), TChannelState::Stopped);
  EXPECT_FALSE(engine.StreamFree(first));
  const TStreamHandle second = OpenAndWait(engine, reports_, icecast_->Url(IcecastServer::kMp3Mount)).handle;
  EXPECT_GT(second, first);  // never given twice
  engine.Free();
  EXPECT_EQ(engine.ChannelIsActive(second), TChannelState::Stopped);
  EXPECT_EQ(engine.StreamCreateURL(icecast_->Url(IcecastServer::kMp3Mount), reports_.Callback()), 0u);
}

TEST_F(AudioEngineTest, StopPausesEveryStreamAndStartResumesThem) {
  TAudioEngine engine(PulseOutput());
  ASSERT_TRUE(engine.Init());
  const auto created = std::chrono::steady_clock::now();
  const TStreamHandle handle = OpenAndWait(engine, reports_, icecast_->Url(IcecastServer::kOggMount)).handle;
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(engine.ChannelPlay(handle));
  ASSERT_TRUE(engine.Stop());
  EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Paused);
  EXPECT_FALSE(engine.ChannelPlay(handle));  // the output is stopped
  EXPECT_TRUE(WaitUntil([&] { return TailRms(pulse_->RecordMonitor(800ms)) < 5.0; }, kBound));
  ASSERT_TRUE(engine.Start());
  EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Playing);
  // Resuming may take a moment on a loaded machine; the sound must come back.
  EXPECT_TRUE(WaitUntil([&] { return fixtures::Rms(pulse_->RecordMonitor(300ms)) > 200.0; }, kBound));
  // Past the open's time limit the stream plays on, with no report but its Ready.
  const auto past_limit = std::max<std::chrono::steady_clock::duration>(
      created + TAudioEngine::kOpenTimeout + 1s - std::chrono::steady_clock::now(), {});
  EXPECT_FALSE(WaitUntil([&] { return reports_.All().size() > 1; },
                         std::chrono::duration_cast<std::chrono::milliseconds>(past_limit)));
  EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Playing);
  EXPECT_EQ(reports_.All().size(), 1u);
}

TEST_F(AudioEngineTest, AFailedOpenReportsGStreamersReason) {
  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}});
  ASSERT_TRUE(engine.Init());
  struct Case {
    const char* what;
    std::string url;
    bool aac_path;
  };
  const Case cases[] = {
      {"404", icecast_->Url("/none.mp3"), false},
      {"refused", "http://127.0.0.1:" + std::to_string(fixtures::FreeLoopbackPort()) + "/live", false},
      {"MP3 on the AAC path", icecast_->Url(IcecastServer::kMp3Mount), true},  // AAC alone there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TStreamHandle handle = c.aac_path ? engine.AacStreamCreateURL(c.url, reports_.Callback())
                                            : engine.StreamCreateURL(c.url, reports_.Callback());
    ASSERT_NE(handle, 0u);  // the open goes on in the background
    EXPECT_FALSE(engine.ChannelPlay(handle));  // not ready yet, or failed
    const auto report = reports_.Await(handle, kBound);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->event, TStreamEvent::Failed);
    EXPECT_FALSE(report->error.empty());
    std::printf("%s: %s\n", c.what, report->error.c_str());
    EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Stopped);
    EXPECT_FALSE(engine.ChannelPlay(handle));
    EXPECT_TRUE(engine.StreamFree(handle));
  }
  const auto all = reports_.All();
  EXPECT_EQ(all.size(), std::size(cases));  // one report per stream
  EXPECT_NE(all[0].error.find("Not Found"), std::string::npos) << all[0].error;
}

TEST_F(AudioEngineTest, AServerThatNeverAnswersFailsAtTheTimeLimit) {
  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}});
  ASSERT_TRUE(engine.Init());
  SilentServer silent(120s);
  const auto start = std::chrono::steady_clock::now();
  const TStreamHandle handle = engine.StreamCreateURL(silent.Url("/live"), reports_.Callback());
  ASSERT_NE(handle, 0u);
  const auto report = reports_.Await(handle, kBound);
  ASSERT_TRUE(report);
  EXPECT_GE(std::chrono::steady_clock::now() - start, TAudioEngine::kOpenTimeout);  // not earlier
  EXPECT_EQ(report->event, TStreamEvent::Failed);
  EXPECT_NE(report->error.find("5 s"), std::string::npos) << report->error;
  // The failed stream lets its connection go.
  EXPECT_TRUE(WaitUntil([&] { return silent.ClosedByClient() == silent.Accepted(); }, kBound));
  EXPECT_EQ(silent.Accepted(), 1);
}

TEST_F(AudioEngineTest, FreeingAStreamThatOpensGivesItUpAndNothingIsReported) {
  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}});
  ASSERT_TRUE(engine.Init());
  SilentServer silent(120s);
  const TStreamHandle handle = engine.StreamCreateURL(silent.Url("/live"), reports_.Callback());
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(WaitUntil([&] { return silent.Accepted() == 1; }, kBound));
  EXPECT_TRUE(engine.StreamFree(handle));
  EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Stopped);
  // The connection closes long before the server would close it.
  EXPECT_TRUE(WaitUntil([&] { return silent.ClosedByClient() == 1; }, kBound));
  // Past the time limit: no report for a freed stream.
  EXPECT_FALSE(reports_.Await(handle, TAudioEngine::kOpenTimeout + 1s));
  EXPECT_TRUE(reports_.All().empty());
}

TEST_F(AudioEngineTest, DestroyingTheEngineWhileAStreamOpensIsClean) {
  SilentServer silent(120s);
  {
    TAudioEngine engine(PulseOutput());
    ASSERT_TRUE(engine.Init());
    ASSERT_NE(engine.StreamCreateURL(silent.Url("/live"), reports_.Callback()), 0u);
    ASSERT_TRUE(WaitUntil([&] { return silent.Accepted() == 1; }, kBound));
  }
  EXPECT_TRUE(WaitUntil([&] { return silent.ClosedByClient() == 1; }, kBound));
  EXPECT_TRUE(reports_.All().empty());
  // Also at once, before the worker has begun the open.
  {
    TAudioEngine engine(PulseOutput());
    ASSERT_TRUE(engine.Init());
    ASSERT_NE(engine.StreamCreateURL(silent.Url("/early"), reports_.Callback()), 0u);
  }
  EXPECT_TRUE(reports_.All().empty());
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
    ASSERT_TRUE(WaitUntil([&] { return !ffmpeg.Alive(); }, kBound));
  }
  std::ifstream file(mp3, std::ios::binary);
  fixtures::HeadlineServer server;
  server.Serve(std::string(std::istreambuf_iterator<char>(file), {}));

  TAudioEngine engine(TAudioOutput{TAudioOutput::Kind::Null, {}, {}});
  ASSERT_TRUE(engine.Init());
  const TStreamHandle handle = OpenAndWait(engine, reports_, server.BaseUrl() + "/second.mp3").handle;
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(engine.ChannelPlay(handle));
  EXPECT_EQ(engine.ChannelIsActive(handle), TChannelState::Playing);
  EXPECT_TRUE(WaitUntil([&] { return engine.ChannelIsActive(handle) == TChannelState::Stopped; }, kBound));
  EXPECT_FALSE(engine.ChannelPlay(handle));  // an ended stream does not start again
  ASSERT_TRUE(WaitUntil([&] { return reports_.All().size() == 2; }, kBound));
  const auto all = reports_.All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].event, TStreamEvent::Ended);
  EXPECT_EQ(all[1].error, "");  // the end of the stream, no failure
  EXPECT_TRUE(engine.StreamFree(handle));
}

}  // namespace
}  // namespace tavimo
