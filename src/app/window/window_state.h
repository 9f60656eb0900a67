// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window remembers between runs: its place and size, the splitters, the
// list's column widths and order, the sort, whether the browser pane shows, the volume and
// the spectrum graph's rate. Kept in window.ini in the program folder, apart from
// Events.ini and Settings.ini; read at the start and written at the end.
// Tested by tests/app/window/window_state_test.cpp.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <string>

class QMainWindow;
class QSplitter;
class QTableView;
class QTimer;
class QWidget;

namespace tavimo {

class TStreamPlayer;

// The main window's parts the state is taken from and given to.
struct TWindowParts {
  QMainWindow& Window;
  QSplitter& Sides;        // the list's side and the detail panel
  QSplitter& ListAndPage;  // the list and the browser pane
  QTableView& List;
  QWidget& BrowserPane;
  TStreamPlayer& Player;
  QTimer& GraphTimer;
  int& SortColumn;
  int& SortDirection;
};

// The remembered values; one that is absent (not in the file, or not valid) leaves the
// window's own default.
struct TWindowState {
  std::optional<QByteArray> Geometry;  // QWidget::saveGeometry
  std::optional<QList<int>> Sides, ListAndPage;
  std::optional<QList<int>> ColumnWidths;  // by column
  std::optional<QList<int>> ColumnOrder;   // the column shown at each place, left to right
  std::optional<int> SortColumn;           // with SortDirection: both or neither
  std::optional<int> SortDirection;        // 1 or -1
  std::optional<bool> BrowserShown;
  std::optional<int> Volume;           // 0-100
  std::optional<int> GraphIntervalMs;  // one of the graph menu's rates

  // A file that is missing, not a regular file, too large or not an INI file gives every
  // value absent, with the reason in `error` (empty when the file is only missing).
  static TWindowState Read(const std::string& path, std::string& error);
  // Written whole through a temporary file; the error, or empty.
  std::string Write(const std::string& path) const;

  static TWindowState Capture(const TWindowParts& parts);
  // Call once the layout is built and before the window shows.
  void Apply(const TWindowParts& parts) const;

  // The values Capture found in place of those hidden: the list's splitter while the
  // browser pane is hidden is kept as it was read.
  void KeepHiddenFrom(const TWindowState& read);
};

// window.ini in `program_folder` (which ends in "/").
std::string WindowStateFileName(const std::string& program_folder);

}  // namespace tavimo
