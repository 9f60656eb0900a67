// SPDX-License-Identifier: GPL-3.0-or-later
// What the rule actions ask of the program. The program's TRuleActions implements it (tray
// balloon, task-bar flash, alert player, recorder, status bar). ApplyEvents calls it on the
// download thread with the station table and the rule list locked, so nothing here may wait
// for the user-interface thread: requests for it are posted with copies of their data.
// Tested through tests/events/apply_events_test.cpp.
#pragma once

#include <string>

namespace tavimo {

class TLadioClass;
class TEventClass;

class TEventActions {
 public:
  virtual ~TEventActions() = default;

  // Once per notified station; the program gathers a merge's into a few (TMergeNotices).
  // Texts are UTF-8, already cut at a character boundary to 63 and 255 CP932 bytes.
  virtual void ShowBalloon(std::string title, std::string text) = 0;
  virtual void FlashTaskBar() = 0;
  // The full UTF-8 path of an existing sound file.
  virtual void PlaySound(std::string path) = 0;

  // Stations of the table that are recording, those started by hand included.
  virtual int CountRecording() = 0;
  // The folder an empty RecordTo stands for (UTF-8, ends in "/").
  virtual std::string RecordingFolder() = 0;
  // `folder` is UTF-8 and ends in "/"; does nothing when the station records already.
  virtual void StartRecording(TLadioClass& station, const std::string& folder) = 0;
  // Ends the station's recording if a rule started it; one the user started stays.
  virtual void StopRecording(TLadioClass& station) = 0;

  // A message (UTF-8) for the status bar's last panel: a rule's invalid pattern.
  virtual void ShowError(std::string message) = 0;

  // After `rule`'s notifications for `station` (balloon, flash or sound) were given.
  virtual void Notified(const TEventClass& /*rule*/, const TLadioClass& /*station*/) {}
};

}  // namespace tavimo
