// SPDX-License-Identifier: GPL-3.0-or-later
// ActionList1 and the menu bar: the commands with their captions, images and keys (Ctrl+F
// searches, F5 refreshes), in the four menus, in order; the hand-off button's tool tip.
// Tested by tests/app/window/form1_test.cpp.
#pragma once

#include <QAction>
#include <QMenuBar>
#include <QString>

namespace tavimo {

struct TMainActions {
  explicit TMainActions(QWidget* owner);

  QAction* ActionExit;
  QAction* ActionSearch;
  QAction* ActionSelectedCopy;
  QAction* ActionSelectedSuperCopy;
  QAction* ActionEvent;
  QAction* ActionRefresh;
  QAction* ActionSendMail;
  QAction* ActionBrowserONOFF;
  QAction* ActionGotoNetradi;
  QAction* ActionViewSource;
  QAction* ActionGotoHomepage;
  QAction* ActionVersion;
  QAction* ActionHistory;
  QAction* ActionRecordings;

  // ActionMainMenuBar1, 23 high, for the left side of the window.
  QMenuBar* BuildMenuBar(QWidget* parent) const;
};

// What ToolWMPPlay does on this desktop: the player GIO starts for a playlist
// (audio/x-mpegurl), or that there is none.
QString MediaPlayerHandOffHint();

}  // namespace tavimo
