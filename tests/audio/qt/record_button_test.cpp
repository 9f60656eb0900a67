// The record button's steps against our loopback server: no selection, a start that waits
// for the recording, a second press while it records, the release and the recording still
// ending, a recorder that fails at once.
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

TEST_F(RecordButtonTest, ToolRecordClickSteps) {
  int repaints = 0;
  const auto repaint = [&] { ++repaints; };
  std::recursive_mutex table;

  EXPECT_FALSE(ToolRecordClick(recorder_, true, nullptr, table, repaint));  // no selection
  EXPECT_EQ(repaints, 0);

  server_.Serve("x", HeadlineServer::Mode::Stall);
  TLadioClass& station = Station("/live", "audio/mpeg", "button");
  EXPECT_TRUE(ToolRecordClick(recorder_, true, &station, table, repaint));
  EXPECT_TRUE(station.IsRecording());  // the wait ended with the recording running
  const auto recorder = station.Recorder();
  // Already recording (a rule started it while the button showed up): nothing new.
  EXPECT_TRUE(ToolRecordClick(recorder_, true, &station, table, repaint));
  EXPECT_EQ(station.Recorder(), recorder);
  EXPECT_FALSE(ToolRecordClick(recorder_, false, &station, table, repaint));
  EXPECT_TRUE(RecordingEnding(station));  // asked to end, not ended yet
  EXPECT_TRUE(WaitHandlingEvents([&] { return !station.IsRecording(); }, 30s));
  EXPECT_TRUE(WaitHandlingEvents([&] { return !RecordingEnding(station); }, 30s));
  EXPECT_EQ(repaints, 3);

  // A recorder that fails at once ends the wait. Its thread may have begun before the
  // connection was refused, so the press can still show down: the recording is over within
  // about a second all the same, and the window's next tick takes the button up (Form1Test).
  auto unreachable = MakeStation("127.0.0.1", fixtures::FreeLoopbackPort(), "/x", "audio/mpeg", "y");
  ToolRecordClick(recorder_, true, unreachable.get(), table, repaint);
  EXPECT_TRUE(WaitHandlingEvents([&] { return !unreachable->IsRecording(); }, 30s));
  EXPECT_FALSE(RecordingEnding(*unreachable));
  // Released after the recording ended by itself: nothing happens.
  EXPECT_FALSE(ToolRecordClick(recorder_, false, unreachable.get(), table, repaint));
}

}  // namespace
}  // namespace tavimo
