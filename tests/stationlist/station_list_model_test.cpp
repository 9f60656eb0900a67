// The list model: columns and captions, rows read from the table in order with the two
// marks, no rows while hidden, and no waiting for a table that another thread holds.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "station_fixture.h"
#include "stationlist/column.h"
#include "stationlist/station_list_model.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using testing::FillTable;

class StationListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillTable(table, {{"key0", {"NAM=" + Utf8ToCp932("朝のニュース"), "CLN=12", "SRV=a", "DJ=x"}},
                      {"key1", {"NAM=second", "GNL=talk", "SRV=b"}}});
    model.RestoreRows();
  }
  QString Cell(int row, Column column) {
    return model.data(model.index(row, static_cast<int>(column)), Qt::DisplayRole).toString();
  }
  bool Mark(int row, int role) { return model.data(model.index(row, 0), role).toBool(); }

  TStationTable table;
  std::string playing_key;
  TStationListModel model{table, playing_key};
};

TEST_F(StationListModelTest, EighteenColumnsWithTheirCaptions) {
  ASSERT_EQ(model.columnCount(), 18);
  const char* captions[] = {"Index", "番組名", "ジャンル", "解説", "リスナ", "延べ", "MAX",
                            "放送開始", "サーバー", "ポート", "マウントポイント", "ビットレート",
                            "サンプルレート", "CH", "タイプ", "曲", "DJ", "Hash"};
  const int widths[] = {70, 200, 100, 100, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
  for (int column = 0; column < 18; ++column) {
    EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromUtf8(captions[column]));
    EXPECT_EQ(ColumnInfo(static_cast<Column>(column)).Width, widths[column]);
  }
}

TEST_F(StationListModelTest, RowsShowTheTableInOrder) {
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(Cell(0, Column::Index), "0");
  EXPECT_EQ(Cell(0, Column::Nam), QString::fromUtf8("朝のニュース"));
  EXPECT_EQ(Cell(0, Column::Cln), "12");
  EXPECT_EQ(Cell(0, Column::Dj), "x");
  EXPECT_EQ(Cell(0, Column::Gnl), "");  // a missing field shows empty
  EXPECT_EQ(Cell(0, Column::Hash), "key0");
  EXPECT_EQ(Cell(1, Column::Index), "1");
  EXPECT_EQ(Cell(1, Column::Gnl), "talk");
  EXPECT_EQ(Cell(1, Column::Srv), "b");
  EXPECT_FALSE(model.data(model.index(2, 1), Qt::DisplayRole).isValid());
}

TEST_F(StationListModelTest, RecordingAndPlayingMarks) {
  table.Record(0).SetRecorder(std::make_shared<testing::FakeRecorder>(true));
  table.Record(1).SetRecorder(std::make_shared<testing::FakeRecorder>(false));  // not begun
  playing_key = "key1";
  EXPECT_TRUE(Mark(0, TStationListModel::RecordingRole));
  EXPECT_FALSE(Mark(1, TStationListModel::RecordingRole));
  EXPECT_FALSE(Mark(0, TStationListModel::PlayingRole));
  EXPECT_TRUE(Mark(1, TStationListModel::PlayingRole));
  playing_key = "KEY1";  // exact comparison
  EXPECT_FALSE(Mark(1, TStationListModel::PlayingRole));
  EXPECT_EQ(model.data(model.index(0, 0), Qt::AccessibleDescriptionRole).toString(),
            QString::fromUtf8("録音中"));
}

TEST_F(StationListModelTest, HiddenRowsAndRepaint) {
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.HideRows();
  EXPECT_EQ(model.rowCount(), 0);
  model.Repaint();
  EXPECT_EQ(changed.count(), 0);
  model.RestoreRows();
  model.Repaint();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model.index(1, 17));
}

TEST_F(StationListModelTest, ABusyTableGivesEmptyCellsInsteadOfWaiting) {
  testing::BusyTable busy(table);
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::DisplayRole).isValid());
  busy.Release();
  EXPECT_EQ(Cell(1, Column::Nam), "second");
}

}  // namespace
}  // namespace tavimo
