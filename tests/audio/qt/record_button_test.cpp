// SPDX-License-Identifier: GPL-3.0-or-later
// The record button's steps against our loopback server: no selection, a start and its
// watch, a second press while it records, the release and the recording still ending, a
// recorder that fails at once.
#include "audio/qt/record_button.h"

#include <gtest/gtest.h>

#include "audio/recorder_test.h"
#include "audio_test_support.h"
#include "fixtures/child_process.h"
#include "fixtures/headline_server.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using namespace std::chrono_literals;

using RecordButtonTest = RecorderTest;

TEST_F(RecordButtonTest, ToggleRecordingAndItsStartWatch) {
  EXPECT_EQ(ToggleRecording(recorder_, true, nullptr), nullptr);  // no selection

  server_.Serve("x", HeadlineServer::Mode::Stall);
  TLadioClass& station = Station("/live", "audio/mpeg", "button");
  const auto recording = ToggleRecording(recorder_, true, &station);
  ASSERT_NE(recording, nullptr);
  TRecordingStartWatch watch;
  std::vector<bool> told;
  watch.Watch(recording, [&](bool running) { told.push_back(running); });
  EXPECT_TRUE(WaitHandlingEvents([&] { return !told.empty(); }, 30s));
  EXPECT_EQ(told, std::vector<bool>{true});  // the watch ended with the recording running
  EXPECT_TRUE(station.IsRecording());
  EXPECT_FALSE(recording->Automatic());
  // Already recording (a rule started it while the button showed up): nothing new.
  EXPECT_EQ(ToggleRecording(recorder_, true, &station), recording);
  EXPECT_EQ(ToggleRecording(recorder_, false, &station), nullptr);
  EXPECT_TRUE(RecordingEnding(station));  // asked to end, not ended yet
  EXPECT_TRUE(WaitHandlingEvents([&] { return !station.IsRecording(); }, 30s));
  EXPECT_TRUE(WaitHandlingEvents([&] { return !RecordingEnding(station); }, 30s));

  // A recorder that fails at once: the watch says so (or that it ran, when its thread began
  // before the connection was refused); either way it is over within about a second.
  auto unreachable = MakeStation("127.0.0.1", fixtures::FreeLoopbackPort(), "/x", "audio/mpeg", "y");
  told.clear();
  watch.Watch(ToggleRecording(recorder_, true, unreachable.get()), [&](bool running) { told.push_back(running); });
  EXPECT_TRUE(WaitHandlingEvents([&] { return told.size() == 1; }, 30s));
  EXPECT_TRUE(WaitHandlingEvents([&] { return !unreachable->IsRecording(); }, 30s));
  EXPECT_FALSE(RecordingEnding(*unreachable));
  // Released after the recording ended by itself: nothing happens.
  EXPECT_EQ(ToggleRecording(recorder_, false, unreachable.get()), nullptr);
}

// A watch given a new recording says nothing more of the one before.
TEST_F(RecordButtonTest, AWatchTellsOnlyOfItsLastRecording) {
  server_.Serve("x", HeadlineServer::Mode::Stall);
  TLadioClass& first = Station("/a", "audio/mpeg", "a");
  TLadioClass& second = Station("/b", "audio/mpeg", "b");
  TRecordingStartWatch watch;
  std::vector<std::string> told;
  watch.Watch(recorder_.StartRecording(first, {}), [&](bool) { told.push_back("first"); });
  watch.Watch(recorder_.StartRecording(second, {}), [&](bool) { told.push_back("second"); });
  EXPECT_TRUE(WaitHandlingEvents([&] { return !told.empty(); }, 30s));
  EXPECT_TRUE(WaitHandlingEvents([&] { return second.IsRecording(); }, 30s));
  EXPECT_EQ(told, std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace tavimo
