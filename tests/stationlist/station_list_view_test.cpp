// SPDX-License-Identifier: GPL-3.0-or-later
// The station list's keys and double click, on a plain model of 50 rows: the row keys move
// the selected row (Home and End by rows), Tab leaves the list, and Return, Enter or a
// double click ask for the row to play, and the context menu sorts by a column.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include "stationlist/station_list_view.h"

namespace tavimo {
namespace {

constexpr int kRows = 50;
constexpr int kColumns = 18;

class StationListViewTest : public ::testing::Test {
 protected:
  StationListViewTest() : model_(kRows, kColumns) {
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column)
        model_.setItem(row, column, new QStandardItem(QStringLiteral("%1/%2").arg(row).arg(column)));
    auto* layout = new QVBoxLayout(&window_);
    view_ = new TStationListView(&window_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setModel(&model_);
    after_ = new QPushButton(QStringLiteral("after"), &window_);
    layout->addWidget(view_);
    layout->addWidget(after_);
    window_.resize(400, 300);
    window_.show();
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    view_->setFocus();
  }

  // The selected row, -1 for none.
  int Selected() const {
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
  }
  void SelectCell(int row, int column) {
    view_->selectionModel()->setCurrentIndex(
        model_.index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  QStandardItemModel model_;
  QWidget window_;
  TStationListView* view_ = nullptr;
  QPushButton* after_ = nullptr;
};

TEST_F(StationListViewTest, RowKeysMoveTheSelectedRow) {
  struct Case {
    int row, column;  // where the cursor stands before; row -1: nowhere, nothing selected
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int selected, current_column;
  } const cases[] = {
      {5, 3, Qt::Key_Down, {}, 6, 3},
      {5, 3, Qt::Key_Up, {}, 4, 3},
      {5, 3, Qt::Key_End, {}, kRows - 1, 3},  // the last row, not the last column
      {5, 3, Qt::Key_Home, {}, 0, 3},
      {5, 3, Qt::Key_End, Qt::ControlModifier, kRows - 1, 3},
      {5, 3, Qt::Key_Home, Qt::ControlModifier, 0, 3},
      {0, 0, Qt::Key_Up, {}, 0, 0},
      {kRows - 1, 0, Qt::Key_Down, {}, kRows - 1, 0},
      {5, 3, Qt::Key_Right, {}, 5, 4},  // the cells of the row, for a screen reader; same row
      {5, 3, Qt::Key_Left, {}, 5, 2},
      {-1, 0, Qt::Key_Down, {}, 0, 0},
      {-1, 0, Qt::Key_End, {}, kRows - 1, 0},
      {-1, 0, Qt::Key_Home, {}, 0, 0},
  };
  for (const Case& c : cases) {
    view_->selectionModel()->clear();
    if (c.row >= 0) SelectCell(c.row, c.column);
    QTest::keyClick(view_, c.key, c.modifiers);
    EXPECT_EQ(Selected(), c.selected) << c.row << " key " << c.key;
    EXPECT_EQ(view_->currentIndex().row(), c.selected) << c.row << " key " << c.key;
    EXPECT_EQ(view_->currentIndex().column(), c.current_column) << c.row << " key " << c.key;
  }
}

TEST_F(StationListViewTest, TheCursorWithoutASelectionIsSelectedByTheFirstRowKey) {
  // The focus puts the cursor on the first row without selecting it; Home selects that row.
  view_->selectionModel()->setCurrentIndex(model_.index(0, 0), QItemSelectionModel::NoUpdate);
  ASSERT_EQ(Selected(), -1);
  QTest::keyClick(view_, Qt::Key_Home);
  EXPECT_EQ(Selected(), 0);
}

TEST_F(StationListViewTest, PageKeysMoveByAPageAndBack) {
  SelectCell(0, 1);
  QTest::keyClick(view_, Qt::Key_PageDown);
  const int page = Selected();
  EXPECT_GT(page, 3);
  EXPECT_LT(page, kRows - 1);
  QTest::keyClick(view_, Qt::Key_PageUp);
  EXPECT_EQ(Selected(), 0);
}

TEST_F(StationListViewTest, TabAndShiftTabLeaveTheListAndKeepTheRow) {
  SelectCell(7, 2);
  ASSERT_TRUE(view_->hasFocus());
  QTest::keyClick(view_, Qt::Key_Tab);
  EXPECT_TRUE(after_->hasFocus());
  EXPECT_EQ(Selected(), 7);
  EXPECT_EQ(view_->currentIndex(), model_.index(7, 2));
  QTest::keyClick(after_, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(view_->hasFocus());
  QTest::keyClick(view_, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(after_->hasFocus());  // round the window's chain
  EXPECT_EQ(Selected(), 7);
}

TEST_F(StationListViewTest, ReturnEnterAndADoubleClickAskForTheRow) {
  QSignalSpy asked(view_, &TStationListView::PlayRowRequested);
  view_->selectionModel()->clearCurrentIndex();
  QTest::keyClick(view_, Qt::Key_Return);  // no cursor: nothing to play
  EXPECT_EQ(asked.count(), 0);
  view_->selectionModel()->setCurrentIndex(model_.index(3, 0), QItemSelectionModel::NoUpdate);
  QTest::keyClick(view_, Qt::Key_Return);
  ASSERT_EQ(asked.count(), 1);
  EXPECT_EQ(asked.takeFirst().at(0).toInt(), 3);
  EXPECT_EQ(Selected(), 3);  // selected before it is asked for
  QTest::keyClick(view_, Qt::Key_Down);
  QTest::keyClick(view_, Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(asked.count(), 1);
  EXPECT_EQ(asked.takeFirst().at(0).toInt(), 4);

  const QPoint cell = view_->visualRect(model_.index(2, 1)).center();
  QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, cell);
  ASSERT_EQ(asked.count(), 1);
  EXPECT_EQ(asked.takeFirst().at(0).toInt(), 2);
  EXPECT_EQ(Selected(), 2);
  QTest::mouseDClick(view_->viewport(), Qt::RightButton, {}, cell);
  EXPECT_EQ(asked.count(), 0);
  model_.setRowCount(3);  // room below the rows
  QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {},
                     view_->visualRect(model_.index(2, 1)).center() + QPoint(0, 60));
  EXPECT_EQ(asked.count(), 0);
}

// The open menu, once it is up; null if none came within the bound.
QMenu* OpenSortMenu() {
  QMenu* menu = nullptr;
  const bool up = QTest::qWaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  });
  return up ? menu : nullptr;
}

TEST_F(StationListViewTest, TheContextMenuAsksForASortByTheChosenColumn) {
  view_->setColumnHidden(2, true);  // a hidden column is not offered
  SelectCell(4, 0);
  const QPoint cell = view_->visualRect(model_.index(4, 0)).center();
  const QPoint global = view_->viewport()->mapToGlobal(cell);
  const std::function<void()> openers[] = {
      [&] { QTest::keyClick(view_, Qt::Key_F10, Qt::ShiftModifier); },
      [&] { QTest::keyClick(view_, Qt::Key_Menu); },
      // The Menu key and a right click reach the list as a context-menu event.
      [&] {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, cell, global);
        QApplication::sendEvent(view_->viewport(), &event);
      },
      [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell, global);
        QApplication::sendEvent(view_->viewport(), &event);
      },
  };
  for (std::size_t i = 0; i < std::size(openers); ++i) {
    QSignalSpy asked(view_, &TStationListView::SortRequested);
    openers[i]();
    QMenu* menu = OpenSortMenu();
    ASSERT_NE(menu, nullptr) << i;
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), kColumns - 1) << i;
    EXPECT_EQ(actions[0]->text(), QStringLiteral("1で並べ替え"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("4で並べ替え"));  // column 2 left out
    // Down to the fourth item, the fifth column, and Return.
    for (int step = 0; step < 4; ++step) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_EQ(asked.count(), 1) << i;
    EXPECT_EQ(asked.takeFirst().at(0).toInt(), 4) << i;
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; })) << i;
    EXPECT_EQ(Selected(), 4) << i;  // the menu leaves the row alone
  }
}

}  // namespace
}  // namespace tavimo
