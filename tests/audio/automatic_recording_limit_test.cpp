// SPDX-License-Identifier: GPL-3.0-or-later
// The limit of automatic recordings with the real recorder: ten matching stations in one
// merge, the process on one core so that no recording thread begins before the merge ends.
#include <gtest/gtest.h>
#include <sched.h>

#include <string>

#include "audio/recorder_test.h"
#include "directory/station_table.h"
#include "events/apply_events.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using namespace std::chrono_literals;

class RecorderActions : public TEventActions {
 public:
  RecorderActions(TStationTable& table, TStreamRecorder& recorder) : table_(table), recorder_(recorder) {}
  void ShowBalloon(std::string, std::string) override {}
  void FlashTaskBar() override {}
  void PlaySound(std::string) override {}
  int CountRecording() override { return recorder_.ActiveCount(); }
  std::string RecordingFolder() override { return recorder_.RecordingFolder(); }
  void StartRecording(TLadioClass& station, const std::string& folder) override {
    recorder_.StartRecording(station, folder);
  }
  void StopRecording(TLadioClass& station) override { recorder_.StopRecording(station); }
  void ShowError(std::string) override {}

 private:
  TStationTable& table_;
  TStreamRecorder& recorder_;
};

class OneCore {
 public:
  OneCore() {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneCore() { sched_setaffinity(0, sizeof before_, &before_); }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

 private:
  cpu_set_t before_{};
};

class AutomaticRecordingLimitTest : public RecorderTest {
 protected:
  void TearDown() override {
    {
      std::lock_guard lock(table_.Mutex());
      for (int i = 0; i < table_.Count(); ++i)
        if (const auto recorder = table_.Record(i).Recorder()) recorder->RequestStop();
    }
    RecorderTest::TearDown();
  }
  TStationTable table_;
};

TEST_F(AutomaticRecordingLimitTest, TenMatchingStationsInOneMergeStartFive) {
  server_.Serve("audio", fixtures::HeadlineServer::Mode::Stall);
  for (int i = 9; i >= 0; --i) {
    const std::string name = "auto" + std::to_string(i);
    table_.InsertFront(name, MakeStation("127.0.0.1", server_.Port(), "/" + name, "audio/mpeg", name));
  }
  TEventClass rule;
  rule.EventName = "auto";
  rule.From = "NAM";
  rule.Substr = "auto";
  rule.Recording = true;
  TEventList rules;
  rules.Assign({rule});
  RecorderActions actions(table_, recorder_);
  std::string alert_sound_path;
  int started = 0;
  {
    const OneCore one_core;
    std::lock_guard lock(table_.Mutex());
    for (int i = 0; i < table_.Count(); ++i) ApplyEvents(rules, actions, table_.Record(i));
    for (int i = 0; i < table_.Count(); ++i)
      if (table_.Record(i).Recorder()) ++started;
  }
  EXPECT_EQ(started, 5);
  EXPECT_TRUE(WaitUntil([&] {
    std::lock_guard lock(table_.Mutex());
    return table_.CountRecording() == 5;
  }, 30s));
}

}  // namespace
}  // namespace tavimo
