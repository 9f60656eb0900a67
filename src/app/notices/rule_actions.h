// SPDX-License-Identifier: GPL-3.0-or-later
// TRuleActions: the merge's rule step (TStationRules) and what the event rules ask of the
// program (TEventActions): balloons, flash and sound gathered during a merge and handed to
// the desktop once at its end, the on-air history, the recorder and the status bar. Owned by
// the session; the rule step runs on the download thread with the station table and the rule
// list locked, so everything for the desktop is posted to the user-interface thread with
// copies of its data, and dropped while no desktop is attached.
// Tested by tests/app/window/form1_rules_test.cpp and tests/app/notices/rule_actions_test.cpp.
#pragma once

#include <QObject>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/notices/desktop_notices.h"
#include "app/notices/disk_guard.h"
#include "app/notices/on_air_history.h"
#include "audio/stream_recorder.h"
#include "directory/station_rules.h"
#include "events/event_actions.h"
#include "events/event_list.h"
#include "events/merge_notices.h"

namespace tavimo {

class TRuleActions : public TStationRules, public TEventActions {
 public:
  // Made on the user-interface thread, which the desktop's requests are posted to.
  TRuleActions(const TEventList& rules, TStreamRecorder& recorder, TOnAirHistory& history,
               TDiskGuard& disk_guard);

  // On the user-interface thread: where the desktop's requests go from now on; null drops
  // them (also those already posted).
  void AttachDesktop(TDesktopNotices* desktop) { desktop_ = desktop; }

  // The broadcasts (station key, TIMS) notified in an earlier run, from the on-air history;
  // set before the first merge. Such a station is marked notified and not notified again.
  using TBroadcast = std::pair<std::string, std::string>;
  void SetNotifiedBefore(std::set<TBroadcast> broadcasts) { notified_before_ = std::move(broadcasts); }

  // --- TStationRules
  void ApplyEvents(const std::atomic<bool>& stop, TLadioClass& station) override;
  // Adds the merge's notifications to the on-air history and hands what the merge gathered
  // to the desktop in one posted call; nothing when it is empty.
  void EndMerge() override;

  // --- TEventActions
  void ShowBalloon(std::string title, std::string text) override;
  void FlashTaskBar() override;
  void PlaySound(std::string path) override;
  int CountRecording() override { return recorder_.ActiveCount(); }
  std::string RecordingFolder() override { return recorder_.RecordingFolder(); }
  void StartRecording(TLadioClass& station, const std::string& folder) override;
  void StopRecording(TLadioClass& station) override;
  void ShowError(std::string message) override;
  void Notified(const TEventClass& rule, const TLadioClass& station) override;

 private:
  // Runs `request` on the user-interface thread with the desktop, if one is attached then.
  template <typename Request>
  void Post(Request request);

  const TEventList& rules_;
  TStreamRecorder& recorder_;
  TOnAirHistory& history_;
  TDiskGuard& disk_guard_;  // automatic recordings only while the disk has room
  QObject context_;         // the posted requests' receiver: they die with it
  TDesktopNotices* desktop_ = nullptr;  // user-interface thread only
  std::mutex mutex_;                    // guards notices_ and on_air_
  TMergeNotices notices_;
  std::vector<TOnAirEntry> on_air_;
  std::set<TBroadcast> notified_before_;  // read by the rule step only once set
};

// The broadcasts the history's entries were notified for (entries with a TIMS).
std::set<TRuleActions::TBroadcast> NotifiedBroadcasts(const std::vector<TOnAirEntry>& entries);

}  // namespace tavimo
