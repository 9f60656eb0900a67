// Row painting in a real table view (offscreen): rules' colours, "[Denied]" rows in window
// colours, and the playing and recording marks in column 0.
#include <gtest/gtest.h>

#include <QImage>
#include <QTableView>

#include "station_fixture.h"
#include "stationlist/station_delegate.h"
#include "stationlist/station_list_model.h"

namespace tavimo {
namespace {

using testing::FillTable;

// The rules' painter as a test double: colours, hides or leaves rows by their NAM value.
class NamePainter : public TRowPainter {
 public:
  TRowPaint PaintFor(const TLadioClass& station) const override {
    ++calls;
    TRowPaint paint;
    if (station.FieldValue("NAM") == "coloured") {
      paint.Coloured = true;
      paint.Background = QColor(255, 255, 0);
      paint.Foreground = QColor(0, 0, 255);
    }
    paint.Denied = station.FieldValue("NAM") == "denied";
    if (station.FieldValue("NAM") == recoloured) paint.Denied = true;
    return paint;
  }
  mutable int calls = 0;
  std::string recoloured;  // a NAM value that the rules hide from now on
};

class StationDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillTable(table, {{"k0", {"NAM=coloured", "GNL=some genre text"}},
                      {"k1", {"NAM=denied", "GNL=some genre text"}},
                      {"k2", {"NAM=plain", "GNL=some genre text"}}});
    model.RestoreRows();
    view.setModel(&model);
    delegate.Attach(&view);
    view.resize(700, 200);
    view.show();
  }
  QImage Shot() { return view.viewport()->grab().toImage(); }
  QRect Cell(int row, int column) { return view.visualRect(model.index(row, column)); }
  // Pixels of `rect` that differ from `colour`.
  static int Differing(const QImage& image, const QRect& rect, QColor colour) {
    int count = 0;
    for (int y = rect.top() + 1; y < rect.bottom(); ++y)
      for (int x = rect.left() + 1; x < rect.right(); ++x)
        if (image.pixelColor(x, y) != colour) ++count;
    return count;
  }

  TStationTable table;
  std::string playing_key;
  TStationListModel model{table, playing_key};
  NamePainter rules;
  TStationDelegate delegate{table, &rules};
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
  const QColor base = view.palette().color(QPalette::Base);
  EXPECT_EQ(Differing(shot, Cell(1, 2), base), 0);  // the genre is not drawn
  EXPECT_GT(Differing(shot, Cell(1, 0), base), 0);  // "[Denied]"
  EXPECT_GT(Differing(shot, Cell(2, 2), base), 0);  // a plain row shows its genre
  EXPECT_EQ(model.data(model.index(1, 0), Qt::AccessibleTextRole).toString(), "1");
  model.SetRowPainter(&rules);
  EXPECT_EQ(model.data(model.index(1, 0), Qt::AccessibleTextRole).toString(), "[Denied]");
}

TEST_F(StationDelegateTest, MarksInFrontOfTheRowNumber) {
  table.Record(2).SetRecorder(std::make_shared<testing::FakeRecorder>(true));
  playing_key = "k2";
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
  delegate.SetRowPainter(nullptr);
  const QImage shot = Shot();
  const QColor base = view.palette().color(QPalette::Base);
  const QRect genre = Cell(0, 2);
  EXPECT_EQ(shot.pixelColor(genre.right() - 2, genre.center().y()), base);
  EXPECT_GT(Differing(shot, Cell(1, 2), base), 0);
}

TEST_F(StationDelegateTest, RulesAreAskedOncePerRowAndPaintPass) {
  Shot();
  const int first = rules.calls;
  EXPECT_EQ(first, 3);  // three rows of 18 cells each
  // A rule change shows at the next paint: nothing of the last pass is kept.
  rules.recoloured = "plain";
  const QImage shot = Shot();
  EXPECT_EQ(rules.calls, 2 * first);
  EXPECT_EQ(Differing(shot, Cell(2, 2), view.palette().color(QPalette::Base)), 0);
}

}  // namespace
}  // namespace tavimo
