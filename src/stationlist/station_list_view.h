// SPDX-License-Identifier: GPL-3.0-or-later
// ListView1, the station list as the keyboard and the mouse drive it: Tab leaves the list,
// the arrows, Home/End and the Page keys move the selected row (Home and End to the first
// and last row), and Return, Enter or a double click on a row ask for that row to play. The
// context menu (the Menu key, Shift+F10 or a right click) sorts by a column as a click on
// its header does, so the keyboard reaches the sort too.
// Tested by tests/stationlist/station_list_view_test.cpp and tests/app/window/form1_test.cpp.
#pragma once

#include <QTableView>

namespace tavimo {

class TStationListView : public QTableView {
  Q_OBJECT

 public:
  explicit TStationListView(QWidget* parent = nullptr);

 signals:
  // Return or Enter on the current row, or a double click on a row; the row is the
  // selected one by then.
  void PlayRowRequested(int row);
  // A column chosen in the context menu; the same request as a click on its header.
  void SortRequested(int column);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void SelectRow(int row);
  void ShowSortMenu(const QPoint& global);
};

}  // namespace tavimo
