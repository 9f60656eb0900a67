// SPDX-License-Identifier: GPL-3.0-or-later
// What the rules' actions hand to the desktop, on the user-interface thread: a balloon, a
// flash of the task bar, an alert sound, new lines in the on-air history, a failure for the
// status bar. The main window implements it; tested through tests/app/window/form1_rules_test.cpp.
#pragma once

#include <QString>

namespace tavimo {

class TDesktopNotices {
 public:
  virtual ~TDesktopNotices() = default;
  virtual void ShowBalloon(const QString& title, const QString& text) = 0;
  virtual void FlashTaskBar() = 0;
  virtual void PlayAlertSound(const QString& path) = 0;  // a full path of an existing file
  virtual void HistoryGrew() = 0;
  virtual void ShowFailure(const QString& message) = 0;  // in the status bar's last panel
};

}  // namespace tavimo
