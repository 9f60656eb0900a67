// SPDX-License-Identifier: GPL-3.0-or-later
// Row painting in a real table view (offscreen) from the model's roles: rules' colours,
// "[Denied]" rows in window colours, selection over rule colours, the playing and recording
// marks in column 0, and one rule evaluation per visible row.
#include <gtest/gtest.h>

#include <QImage>
#include <QTableView>

#include "station_fixture.h"
#include "stationlist/station_delegate.h"
#include "stationlist/station_list_model.h"

namespace tavimo {
namespace {

using testing::FillTable;

// Pixels of `rect`, inside its border, that differ from `colour`.
int Differing(const QImage& image, const QRect& rect, QColor colour) {
  int count = 0;
  for (int y = rect.top() + 1; y < rect.bottom(); ++y)
    for (int x = rect.left() + 1; x < rect.right(); ++x)
      if (image.pixelColor(x, y) != colour) ++count;
  return count;
}

class StationDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillTable(table, {{"k0", {"NAM=coloured", "GNL=some genre text"}},
                      {"k1", {"NAM=denied", "GNL=some genre text"}},
                      {"k2", {"NAM=plain", "GNL=some genre text"}}});
    rules = testing::InstallNamePainter(model);
    model.RestoreRows();
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(700, 200);
    view.show();
  }
  QImage Shot() { return view.viewport()->grab().toImage(); }
  QRect Cell(int row, int column) { return view.visualRect(model.index(row, column)); }
  QColor Base() { return view.palette().color(QPalette::Base); }

  TStationTable table;
  TStationListModel model{table};
  testing::NamePainter* rules = nullptr;  // owned by the model
  TStationDelegate delegate;
  QTableView view;
};

TEST_F(StationDelegateTest, ColouredRowsTakeTheRulesColours) {
  const QImage shot = Shot();
  const QRect genre = Cell(0, 2);
  EXPECT_EQ(shot.pixelColor(genre.right() - 2, genre.center().y()), QColor(255, 255, 0));
  // Its text is drawn in the rule's foreground colour.
  bool blue = false;
  for (int x = genre.left(); x < genre.right() && !blue; ++x)
    for (int y = genre.top(); y < genre.bottom() && !blue; ++y)
      blue = shot.pixelColor(x, y).blue() > 200 && shot.pixelColor(x, y).red() < 100;
  EXPECT_TRUE(blue);
}

TEST_F(StationDelegateTest, DeniedRowsShowOnlyTheirLabel) {
  const QImage shot = Shot();
  EXPECT_EQ(Differing(shot, Cell(1, 2), Base()), 0);  // the genre is not drawn
  EXPECT_GT(Differing(shot, Cell(1, 0), Base()), 0);  // "[Denied]"
  EXPECT_GT(Differing(shot, Cell(2, 2), Base()), 0);  // a plain row shows its genre
}

TEST_F(StationDelegateTest, SelectionColoursWinOverTheRulesColours) {
  view.selectRow(0);
  const QImage shot = Shot();
  const QRect genre = Cell(0, 2);
  const QColor painted = shot.pixelColor(genre.right() - 2, genre.center().y());
  EXPECT_NE(painted, QColor(255, 255, 0));
  EXPECT_TRUE(painted == view.palette().color(QPalette::Active, QPalette::Highlight) ||
              painted == view.palette().color(QPalette::Inactive, QPalette::Highlight))
      << painted.name().toStdString();
}

TEST_F(StationDelegateTest, MarksInFrontOfTheRowNumber) {
  table.Record(2).SetRecorder(std::make_shared<testing::FakeRecorder>(true));
  model.SetPlayingKey("k2");
  const QImage shot = Shot();
  const QRect index = Cell(2, 0);
  const int mark = TStationDelegate::kMarkSize;
  const QColor playing = shot.pixelColor(index.left() + mark / 2, index.center().y());
  const QColor recording = shot.pixelColor(index.left() + mark + mark / 2, index.center().y());
  EXPECT_GT(playing.green(), 120);
  EXPECT_LT(playing.red(), 60);
  EXPECT_GT(recording.red(), 180);
  EXPECT_LT(recording.green(), 60);
  // Row 0 has neither mark.
  const QRect plain = Cell(0, 0);
  EXPECT_EQ(shot.pixelColor(plain.left() + mark / 2, plain.center().y()), QColor(255, 255, 0));
}

TEST_F(StationDelegateTest, WithoutRulesRowsArePlain) {
  model.SetRowPainter(nullptr);
  const QImage shot = Shot();
  const QRect genre = Cell(0, 2);
  EXPECT_EQ(shot.pixelColor(genre.right() - 2, genre.center().y()), Base());
  EXPECT_GT(Differing(shot, Cell(1, 2), Base()), 0);
}

TEST_F(StationDelegateTest, ARuleChangeShowsAtTheNextPaint) {
  Shot();
  rules->hidden = "plain";
  rules->Changed();
  EXPECT_EQ(Differing(Shot(), Cell(2, 2), Base()), 0);
}

// More rows than the view shows: the rules are asked once for each row in view, whatever
// the number of its cells and roles, and not again while nothing changes.
TEST(StationDelegatePassTest, OneRuleEvaluationPerVisibleRowPerPaintPass) {
  TStationTable table;
  std::vector<testing::StationSpec> stations;
  for (int i = 0; i < 60; ++i)
    stations.push_back({"k" + std::to_string(i), {i % 2 ? "NAM=coloured" : "NAM=plain"}});
  FillTable(table, stations);
  TStationListModel model(table);
  const testing::NamePainter& rules = *testing::InstallNamePainter(model);
  model.RestoreRows();
  TStationDelegate delegate;
  QTableView view;
  view.setModel(&model);
  view.setItemDelegate(&delegate);
  view.resize(700, 200);
  view.show();
  int visible = 0;
  for (int row = 0; row < model.rowCount(); ++row)
    if (view.visualRect(model.index(row, 0)).intersects(view.viewport()->rect())) ++visible;
  ASSERT_GT(visible, 2);
  ASSERT_LT(visible, 60);

  view.viewport()->grab();
  EXPECT_EQ(rules.calls, visible);
  view.viewport()->grab();
  EXPECT_EQ(rules.calls, visible);  // kept: neither the table nor the rules changed
  model.Repaint();
  view.viewport()->grab();
  EXPECT_EQ(rules.calls, 2 * visible);
}

}  // namespace
}  // namespace tavimo
