// What the event rules ask of the program, done by the main window: the tray balloon, the
// task-bar flash, the alert sound, the recorder and the status bar's last panel. Called on
// the download thread during a merge; balloons, flash and sound are gathered and posted to
// the window once, at the merge's end.
// Tested by tests/app/window/form1_rules_test.cpp.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "app/notices/disk_guard.h"
#include "app/notices/on_air_history.h"
#include "audio/stream_recorder.h"
#include "directory/station_table.h"
#include "events/event_actions.h"
#include "events/merge_notices.h"

namespace tavimo {

class TForm1;

class TRuleActions : public TEventActions {
 public:
  TRuleActions(TForm1& form, const TStationTable& table, TStreamRecorder& recorder,
               TOnAirHistory& history, TDiskGuard& disk_guard);

  void ShowBalloon(std::string title, std::string text) override;
  void FlashTaskBar() override;
  void PlaySound(std::string path) override;
  int CountRecording() override;
  std::string RecordingFolder() override;
  void StartRecording(TLadioClass& station, const std::string& folder) override;
  void StopRecording(TLadioClass& station) override;
  void ShowError(std::string message) override;
  void Notified(const TEventClass& rule, const TLadioClass& station) override;

  // Adds the merge's notifications to the on-air history and posts what the merge
  // gathered to the window in one event; nothing when it is empty.
  void EndMerge();

 private:
  TForm1& form_;
  const TStationTable& table_;
  TStreamRecorder& recorder_;
  TOnAirHistory& history_;
  TDiskGuard& disk_guard_;  // automatic recordings only while the disk has room
  std::mutex mutex_;  // guards notices_ and on_air_
  TMergeNotices notices_;
  std::vector<TOnAirEntry> on_air_;
};

}  // namespace tavimo
