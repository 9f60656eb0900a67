// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the main window's side of the rule actions: the calls are logged, and
// recordings are marks on the real station records (no stream can run in these tests), so
// the table's CountRecording sees them as it sees real ones.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "directory/station_table.h"
#include "events/event_actions.h"
#include "events/event_class.h"

namespace tavimo::testing {

class MarkRecorder : public TStationRecorder {
 public:
  bool Running() const override { return running.load(); }
  void RequestStop() override { running.store(false); }
  std::atomic<bool> running{true};
};

// A recording that has been started and whose work has not begun yet.
class StartingRecorder : public TStationRecorder {
 public:
  bool Running() const override { return false; }
  bool Active() const override { return true; }
  void RequestStop() override {}
};

class RecordingActions : public TEventActions {
 public:
  explicit RecordingActions(TStationTable& table) : table_(table) {}

  void ShowBalloon(std::string title, std::string text) override { Log("balloon " + title + "|" + text); }
  void FlashTaskBar() override { Log("flash"); }
  void PlaySound(std::string path) override { Log("sound " + path); }
  int CountRecording() override { return table_.CountRecording(); }
  std::string RecordingFolder() override { return "/prog/Rec/"; }
  void StartRecording(TLadioClass& station, const std::string& folder) override {
    if (station.IsRecording()) return;
    Log("start " + std::string(station.FieldValue("NAM")) + " " + folder);
    if (starts_unbegun) {
      station.SetRecorder(std::make_shared<StartingRecorder>());
    } else {
      station.SetRecorder(std::make_shared<MarkRecorder>());
    }
  }
  void StopRecording(TLadioClass& station) override {
    if (!station.IsRecording()) return;
    Log("stop " + std::string(station.FieldValue("NAM")));
    station.StopRecording();
  }
  void ShowError(std::string message) override { Log("error " + message); }
  void Notified(const TEventClass& rule, const TLadioClass& station) override {
    if (log_notified) Log("notified " + rule.EventName + " " + std::string(station.FieldValue("NAM")));
  }

  bool starts_unbegun = false;  // the recordings started stay before their work begins
  bool log_notified = false;    // Notified is logged too

  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void Log(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  TStationTable& table_;
  mutable std::mutex mutex_;  // guards calls_
  std::vector<std::string> calls_;
};

}  // namespace tavimo::testing
