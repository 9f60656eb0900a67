// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll anchor on a real QTableView over the real list model, through the merge's steps
// as the window takes them (rows hidden, the table changed, rows back, sorted): the topmost
// visible station stays at its height, or the next one still listed below it, whether or not
// a station is selected and in either scroll mode.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "station_fixture.h"
#include "stationlist/compare_stations.h"
#include "stationlist/scroll_anchor.h"
#include "stationlist/station_list_model.h"

namespace tavimo {
namespace {

constexpr int kRowHeight = 18;

class ScrollAnchorTest : public ::testing::TestWithParam<QAbstractItemView::ScrollMode> {
 protected:
  void SetUp() override {
    std::vector<testing::StationSpec> stations;
    for (int i = 0; i < 100; ++i)
      stations.push_back({Key(i), {"NAM=" + Key(i), "CLN=" + std::to_string(i % 4)}});
    testing::FillTable(table_, stations);
    model_.RestoreRows();
    view_.setModel(&model_);
    view_.setSelectionBehavior(QAbstractItemView::SelectRows);
    view_.setSelectionMode(QAbstractItemView::SingleSelection);
    view_.verticalHeader()->hide();
    view_.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_.verticalHeader()->setDefaultSectionSize(kRowHeight);
    view_.setVerticalScrollMode(GetParam());
    view_.resize(300, 10 * kRowHeight + 7);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }
  static std::string Key(int i) { return "s" + std::to_string(i); }

  // The merge as the window runs it, with `change` to the table in the middle.
  void Merge(const std::function<void()>& change, int sort_column = 0) {
    anchor_.Capture(view_, table_);
    model_.HideRows();
    change();
    for (int i = 0; i < table_.Count(); ++i) table_.Record(i).ListIndex = i;
    model_.RestoreRows();
    anchor_.Restore(view_, table_);
    SortStations(table_, sort_column, 1);
    model_.Repaint();
    anchor_.Restore(view_, table_);
  }
  void ScrollToRow(int row, int pixels_above = 0) {
    if (GetParam() == QAbstractItemView::ScrollPerPixel) {
      view_.verticalScrollBar()->setValue(row * kRowHeight + pixels_above);
    } else {
      view_.verticalScrollBar()->setValue(row);
    }
  }
  std::string TopKey() const { return table_.Key(view_.rowAt(0)); }
  int TopOffset() const { return view_.rowViewportPosition(view_.rowAt(0)); }
  void Insert(const std::string& key) {
    auto record = std::make_unique<TLadioClass>();
    record->Fields = {"NAM=" + key, "CLN=9"};
    table_.InsertFront(key, std::move(record));
  }
  void Remove(const std::string& key) { table_.Remove({table_.FindEntry(key)}); }

  TStationTable table_;
  TStationListModel model_{table_};
  QTableView view_;
  TScrollAnchor anchor_;
};

TEST_P(ScrollAnchorTest, NewStationsAboveDoNotMoveTheView) {
  const int pixels_above = GetParam() == QAbstractItemView::ScrollPerPixel ? 7 : 0;
  ScrollToRow(40, pixels_above);
  ASSERT_EQ(TopKey(), Key(40));
  const int offset = TopOffset();
  EXPECT_EQ(offset, -pixels_above);
  // A station selected and in sight, and one out of sight: neither pulls the view.
  for (const int selected : {45, 90}) {
    // Selected as the window's ReselectStation leaves it, without scrolling.
    view_.selectionModel()->select(model_.index(table_.IndexOf(Key(selected)), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(TopKey(), Key(40));
    const int before = table_.Count();
    Merge([&] {
      for (int i = 0; i < 3; ++i) Insert("new" + std::to_string(selected) + std::to_string(i));
    });
    ASSERT_EQ(table_.Count(), before + 3);
    EXPECT_EQ(TopKey(), Key(40)) << selected;  // its row is now three further down
    EXPECT_EQ(TopOffset(), offset) << selected;
  }
}

TEST_P(ScrollAnchorTest, TheNextStationStillListedBelowTakesThePlace) {
  ScrollToRow(40);
  Merge([&] {
    for (const int gone : {40, 41, 42}) Remove(Key(gone));
    Remove(Key(10));  // above: the rows shift up by one
  });
  EXPECT_EQ(TopKey(), Key(43));
  EXPECT_EQ(TopOffset(), 0);
}

TEST_P(ScrollAnchorTest, TheAnchorFollowsTheSort) {
  ScrollToRow(50);
  const std::string top = TopKey();
  // Sorted by CLN (0 to 3, each a quarter of the list), equal ones keeping their order.
  Merge([] {}, 4);
  EXPECT_EQ(TopKey(), top);
  EXPECT_EQ(TopOffset(), 0);
  ASSERT_GT(view_.rowAt(0), 0);
  EXPECT_EQ(table_.Key(view_.rowAt(0) + 1), Key(54));  // the same CLN, the next in order
}

TEST_P(ScrollAnchorTest, EveryStationBelowGoneShowsTheEnd) {
  ScrollToRow(95);
  Merge([&] {
    for (int gone = 80; gone < 100; ++gone) Remove(Key(gone));
  });
  QScrollBar* vertical = view_.verticalScrollBar();
  EXPECT_EQ(vertical->value(), vertical->maximum());
  EXPECT_GT(vertical->maximum(), 0);
  const QRect last = view_.visualRect(model_.index(table_.Count() - 1, 0));
  EXPECT_TRUE(view_.viewport()->rect().contains(last)) << "the last row is in sight";
}

TEST_P(ScrollAnchorTest, TheFirstRowsAndTheHorizontalPlaceStay) {
  view_.horizontalScrollBar()->setValue(120);
  const int horizontal = view_.horizontalScrollBar()->value();
  ASSERT_GT(horizontal, 0);
  Merge([&] { Insert("first"); });
  EXPECT_EQ(TopKey(), Key(0));  // the new station goes in above the view
  EXPECT_EQ(view_.horizontalScrollBar()->value(), horizontal);
}

TEST_P(ScrollAnchorTest, AnEmptyListMovesNothing) {
  TStationTable empty;
  TStationListModel model{empty};
  view_.setModel(&model);
  TScrollAnchor anchor;
  anchor.Capture(view_, empty);
  testing::FillTable(empty, {{"a", {"NAM=a"}}});
  model.RestoreRows();
  anchor.Restore(view_, empty);
  EXPECT_EQ(view_.verticalScrollBar()->value(), 0);
  view_.setModel(&model_);
}

INSTANTIATE_TEST_SUITE_P(ScrollModes, ScrollAnchorTest,
                         ::testing::Values(QAbstractItemView::ScrollPerItem,
                                           QAbstractItemView::ScrollPerPixel),
                         [](const auto& info) {
                           return info.param == QAbstractItemView::ScrollPerPixel ? "PerPixel"
                                                                                  : "PerItem";
                         });

}  // namespace
}  // namespace tavimo
