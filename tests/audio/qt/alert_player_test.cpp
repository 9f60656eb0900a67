// SPDX-License-Identifier: GPL-3.0-or-later
// Alert sounds through QMediaPlayer into a PulseAudio null sink: a second request while one
// plays is dropped, a request after the stopped state plays, a broken file does not block.
#include "audio/qt/alert_player.h"

#include <gtest/gtest.h>

#include <QMediaPlayer>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "audio_test_support.h"
#include "fixtures/child_process.h"
#include "fixtures/pulse_server.h"

namespace tavimo {
namespace {

using namespace std::chrono_literals;

void WriteLe(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit mono WAV file of a 440 Hz tone.
void WriteTone(const std::string& path, double seconds) {
  const std::uint32_t rate = 44100;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  out << "RIFF";
  WriteLe(out, 36 + samples * 2, 4);
  out << "WAVEfmt ";
  WriteLe(out, 16, 4);
  WriteLe(out, 1, 2);  // PCM
  WriteLe(out, 1, 2);  // mono
  WriteLe(out, rate, 4);
  WriteLe(out, rate * 2, 4);
  WriteLe(out, 2, 2);
  WriteLe(out, 16, 2);
  out << "data";
  WriteLe(out, samples * 2, 4);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double v = 8000 * std::sin(2 * std::numbers::pi * 440 * i / rate);
    WriteLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xFFFF, 2);
  }
}

TEST(AlertPlayerTest, OneSoundAtATime) {
  fixtures::PulseServer pulse;
  ::setenv("PULSE_SERVER", pulse.Address().c_str(), 1);  // before Qt Multimedia starts
  ::setenv("PULSE_SINK", fixtures::PulseServer::kSink, 1);
  fixtures::TemporaryFolder folder;
  const std::string first = folder.Path() + "/first.wav";
  const std::string second = folder.Path() + "/second.wav";
  WriteTone(first, 0.5);
  WriteTone(second, 0.3);

  TAlertPlayer alerts;
  EXPECT_FALSE(alerts.AlertPlaying());
  EXPECT_TRUE(alerts.Play(first));
  EXPECT_TRUE(alerts.AlertPlaying());
  EXPECT_FALSE(alerts.Play(second));  // dropped, not queued
  EXPECT_EQ(alerts.WindowsMediaPlayer1()->source().toLocalFile().toStdString(), first);
  ASSERT_TRUE(WaitHandlingEvents([&] { return !alerts.AlertPlaying(); }, 10s));

  EXPECT_TRUE(alerts.Play(second));  // the first has stopped: this one plays
  EXPECT_EQ(alerts.WindowsMediaPlayer1()->source().toLocalFile().toStdString(), second);
  ASSERT_TRUE(WaitHandlingEvents([&] {
    return alerts.WindowsMediaPlayer1()->playbackState() == QMediaPlayer::PlayingState ||
           !alerts.AlertPlaying();
  }, 10s));
  ASSERT_TRUE(WaitHandlingEvents([&] { return !alerts.AlertPlaying(); }, 10s));

  // A file that is no sound ends the alert instead of blocking every later one.
  const std::string broken = folder.Path() + "/broken.wav";
  std::ofstream(broken) << "not a sound";
  EXPECT_TRUE(alerts.Play(broken));
  EXPECT_TRUE(WaitHandlingEvents([&] { return !alerts.AlertPlaying(); }, 10s));
  // Nor does a file that is missing.
  EXPECT_TRUE(alerts.Play(folder.Path() + "/missing.wav"));
  EXPECT_TRUE(WaitHandlingEvents([&] { return !alerts.AlertPlaying(); }, 10s));
  EXPECT_TRUE(alerts.Play(first));
}

}  // namespace
}  // namespace tavimo
