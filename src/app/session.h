// SPDX-License-Identifier: GPL-3.0-or-later
// TSession: the program's parts from start to end: the station table, the rule list and its
// file, the headline refresh, the player, the recorder and the alert sounds. It is built
// before the main window and destroyed after it, and End() is the one order of the end.
// Tested by tests/app/session_test.cpp.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/notices/disk_guard.h"
#include "app/notices/on_air_history.h"
#include "app/notices/rule_actions.h"
#include "app/program/program_folders.h"
#include "app/program/program_options.h"
#include "app/program/program_settings.h"
#include "app/session_window.h"
#include "audio/qt/alert_player.h"
#include "audio/audio_engine.h"
#include "audio/qt/stream_player.h"
#include "audio/stream_recorder.h"
#include "directory/headline_refresh.h"
#include "directory/station_table.h"
#include "events/event_list.h"
#include "events/event_store.h"

namespace tavimo {

class TInputBlocker;
class TMprisService;

class TSession {
 public:
  // How long the end waits for recordings to end; a stalled one ends within about a second.
  static constexpr std::chrono::seconds kRecordingsWait{5};

  // Finds the program folder, loads Events.ini and opens the audio output. Needs the
  // application object.
  TSession(TProgramOptions options, TAudioOutput output = {});
  ~TSession();  // End(), if it has not run
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  const TProgramOptions& Options() const { return options_; }
  const TProgramFolders& Folders() const { return folders_; }
  const TProgramSettings& Settings() const { return settings_; }  // Settings.ini, read at start
  TStationTable& Table() { return table_; }
  TEventList& Rules() { return rules_; }
  TStreamPlayer& Player() { return *player_; }
  // The player on the session bus, registered at the start when there is a bus.
  TMprisService& Mpris() { return *mpris_; }
  TStreamRecorder& Recorder() { return recorder_; }
  TAlertPlayer& AlertPlayer() { return *alert_player_; }
  TOnAirHistory& History() { return history_; }
  TRuleActions& RuleActions() { return rule_actions_; }
  TDiskGuard& DiskGuard() { return disk_guard_; }

  // What failed before a window could show it (an unreadable Events.ini or Settings.ini, a
  // program folder where the rules cannot be saved), UTF-8.
  const std::vector<std::string>& StartErrors() const { return start_errors_; }

  // The window whose list the merges drive and that shows what the rules hand to the
  // desktop; the headline refresh exists from here until DetachWindow. Refresh() is valid
  // only in between.
  void AttachWindow(TSessionWindow& window);
  THeadlineRefresh& Refresh() { return *refresh_; }
  bool ListThreadRunning() const { return refresh_ && refresh_->ListThreadRunning(); }
  // Cuts a running download off and waits for it while handling its steps; no merge
  // reaches the window afterwards. The window calls it when it is destroyed.
  void DetachWindow();

  // The end, once: no more user input; the window's timers stop; the download is cut off
  // and waited for; the recordings are asked to end and waited for (kRecordingsWait); the
  // player stops; the rules are saved. Failures go to stderr.
  void End();
  bool Ended() const { return ended_; }
  // False when recordings still ran when the end's wait ran out: the program must then
  // leave without freeing what their threads use (the HTTP library).
  bool RecordingsEnded() const { return recordings_ended_; }

 private:
  void WaitForListThread();
  void EndRecordings();

  const TProgramOptions options_;
  const TProgramFolders folders_;
  TProgramSettings settings_;
  TStationTable table_;
  TEventList rules_;
  TEventStore store_;
  TOnAirHistory history_;
  TDiskGuard disk_guard_;
  std::vector<std::string> start_errors_;
  TStreamRecorder recorder_;
  TRuleActions rule_actions_;  // the merges' rule step
  std::unique_ptr<TAlertPlayer> alert_player_;
  std::unique_ptr<TStreamPlayer> player_;  // its output opens last and closes first
  std::unique_ptr<TMprisService> mpris_;   // follows the player
  TSessionWindow* window_ = nullptr;
  std::unique_ptr<THeadlineRefresh> refresh_;
  std::unique_ptr<TInputBlocker> input_blocker_;
  bool ended_ = false;
  bool recordings_ended_ = true;
};

}  // namespace tavimo
