// SPDX-License-Identifier: GPL-3.0-or-later
// The list model: columns and captions, rows read from the table in order with the two
// marks, the rules' colours and "[Denied]" through roles with one evaluation per row kept
// until the table or the rules change, no rows while hidden, no waiting for a table that
// another thread holds, and Qt's model tester over all of it.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <utility>

#include "fixtures/busy_table.h"
#include "station_fixture.h"
#include "stationlist/column.h"
#include "stationlist/compare_stations.h"
#include "text/qt/qt_text.h"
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
  QVariant Data(int row, int column, int role) {
    return model.data(model.index(row, column), role);
  }

  TStationTable table;
  TStationListModel model{table};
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

TEST_F(StationListModelTest, CellsOfHugeFieldsAreShownInPart) {
  const std::string name(600000, 'n');
  const std::string key(5000, 'k');
  FillTable(table, {{key, {"NAM=" + name, "DJ=short"}}});
  model.RestoreRows();
  const QString cut = QString(static_cast<qsizetype>(kShownCharacters), 'n') + QChar(kCutMark);
  EXPECT_EQ(Cell(0, Column::Nam), cut);
  EXPECT_EQ(Data(0, 1, Qt::AccessibleTextRole).toString(), cut);
  EXPECT_EQ(Cell(0, Column::Hash).size(), static_cast<qsizetype>(kShownCharacters) + 1);
  EXPECT_EQ(Cell(0, Column::Dj), "short");
  EXPECT_EQ(table.Record(0).FieldValue("NAM"), name);  // the record keeps the whole value
}

TEST_F(StationListModelTest, RecordingAndPlayingMarks) {
  table.Record(0).SetRecorder(std::make_shared<testing::FakeRecorder>(true));
  table.Record(1).SetRecorder(std::make_shared<testing::FakeRecorder>(false));  // not begun
  model.SetPlayingKey("key1");
  EXPECT_TRUE(Mark(0, TStationListModel::RecordingRole));
  EXPECT_FALSE(Mark(1, TStationListModel::RecordingRole));
  EXPECT_FALSE(Mark(0, TStationListModel::PlayingRole));
  EXPECT_TRUE(Mark(1, TStationListModel::PlayingRole));
  EXPECT_EQ(Data(1, 0, Qt::AccessibleDescriptionRole).toString(), QString::fromUtf8("再生中"));
  model.SetPlayingKey("KEY1");  // exact comparison
  EXPECT_FALSE(Mark(1, TStationListModel::PlayingRole));
  EXPECT_EQ(Data(0, 0, Qt::AccessibleDescriptionRole).toString(), QString::fromUtf8("録音中"));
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
  model.SetPlayingKey("key0");  // the playing mark moves: every row is read again
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(StationListModelTest, WithoutRulesNoRowIsColouredOrDenied) {
  EXPECT_FALSE(Data(0, 1, Qt::BackgroundRole).isValid());
  EXPECT_FALSE(Data(0, 1, Qt::ForegroundRole).isValid());
  EXPECT_FALSE(Data(0, 1, TStationListModel::DeniedRole).toBool());
}

// The same kind of table with the rules double installed.
class RuledModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillTable(table, {{"k0", {"NAM=coloured", "GNL=g0"}},
                      {"k1", {"NAM=denied", "GNL=g1"}},
                      {"k2", {"NAM=plain", "GNL=g2"}},
                      {"k3", {"NAM=both", "GNL=g3"}}});
    rules = testing::InstallNamePainter(model);
    model.RestoreRows();
  }
  QVariant Data(int row, int column, int role) {
    return model.data(model.index(row, column), role);
  }
  bool Denied(int row) { return Data(row, 2, TStationListModel::DeniedRole).toBool(); }
  QColor Background(int row) { return Data(row, 2, Qt::BackgroundRole).value<QBrush>().color(); }

  TStationTable table;
  TStationListModel model{table};
  testing::NamePainter* rules = nullptr;  // owned by the model
};

TEST_F(RuledModelTest, TheRulesColoursAndDeniedRowsThroughRoles) {
  struct Case {
    int row;
    QVariant background, foreground;
    bool denied;
    QString first, second;  // columns 0 and 1, on screen and to a screen reader
  };
  const QBrush yellow(QColor(255, 255, 0)), blue(QColor(0, 0, 255));
  const Case cases[] = {
      {0, yellow, blue, false, "0", "coloured"},
      {1, {}, {}, true, "[Denied]", ""},
      {2, {}, {}, false, "2", "plain"},
      {3, {}, {}, true, "[Denied]", ""},  // hiding wins over colours: window colours
  };
  for (const Case& c : cases) {
    for (int column = 0; column < kColumnCount; ++column) {
      EXPECT_EQ(Data(c.row, column, Qt::BackgroundRole), c.background) << c.row << "," << column;
      EXPECT_EQ(Data(c.row, column, Qt::ForegroundRole), c.foreground) << c.row << "," << column;
      EXPECT_EQ(Data(c.row, column, TStationListModel::DeniedRole).toBool(), c.denied) << c.row;
    }
    for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
      EXPECT_EQ(Data(c.row, 0, role).toString(), c.first) << c.row;
      EXPECT_EQ(Data(c.row, 1, role).toString(), c.second) << c.row;
      if (c.denied) {
        EXPECT_EQ(Data(c.row, 17, role).toString(), "") << c.row;
      }
    }
  }
}

TEST_F(RuledModelTest, OneEvaluationServesEveryCellAndRoleOfARow) {
  for (int column = 0; column < kColumnCount; ++column)
    for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole),
                           int(Qt::BackgroundRole), int(Qt::ForegroundRole),
                           int(TStationListModel::DeniedRole)})
      Data(0, column, role);
  EXPECT_EQ(rules->calls, 1);
  Data(1, 0, Qt::BackgroundRole);
  EXPECT_EQ(rules->calls, 2);
}

TEST_F(RuledModelTest, ARuleChangeGivesNewAnswers) {
  EXPECT_FALSE(Denied(2));
  rules->hidden = "plain";  // the painter would answer otherwise, but its counter stays
  EXPECT_FALSE(Denied(2));  // the kept answer
  rules->Changed();         // as the rule list's change counter moves
  EXPECT_TRUE(Denied(2));
  EXPECT_EQ(Data(2, 1, Qt::DisplayRole).toString(), "");
}

TEST_F(RuledModelTest, ATableChangeGivesNewAnswers) {
  EXPECT_EQ(Background(0), QColor(255, 255, 0));
  // A merge replaces the fields of row 0 and inserts a coloured station in front.
  model.HideRows();
  table.Record(0).Fields = {"NAM=plain"};
  auto record = std::make_unique<TLadioClass>();
  record->Fields = {"NAM=coloured"};
  table.InsertFront("k4", std::move(record));
  model.RestoreRows();
  EXPECT_EQ(Background(0), QColor(255, 255, 0));           // the new station
  EXPECT_FALSE(Data(1, 2, Qt::BackgroundRole).isValid());  // the replaced fields
  // A sort moves the records between rows; the list repaints after it.
  SortStations(table, static_cast<int>(Column::Hash), -1);  // k4 k3 k2 k1 k0
  model.Repaint();
  EXPECT_TRUE(Denied(1));
  EXPECT_FALSE(Denied(2));
  EXPECT_FALSE(Data(4, 2, Qt::BackgroundRole).isValid());  // k0, now plain
}

TEST_F(RuledModelTest, ABusyTableGivesEmptyCellsInsteadOfWaiting) {
  fixtures::BusyTable busy(table);
  for (const int role : {int(Qt::DisplayRole), int(Qt::BackgroundRole),
                         int(TStationListModel::DeniedRole), int(TStationListModel::PlayingRole)})
    EXPECT_FALSE(Data(0, 1, role).isValid()) << role;
  EXPECT_EQ(rules->calls, 0);
  busy.Release();
  EXPECT_EQ(Data(2, 1, Qt::DisplayRole).toString(), "plain");
}

// What QAbstractItemModelTester reports while one of these exists.
class ModelTesterMessages {
 public:
  ModelTesterMessages() { previous_ = qInstallMessageHandler(&Collect); }
  ~ModelTesterMessages() { qInstallMessageHandler(previous_); }
  ModelTesterMessages(const ModelTesterMessages&) = delete;
  ModelTesterMessages& operator=(const ModelTesterMessages&) = delete;
  QStringList Take() { return std::exchange(messages_, {}); }

 private:
  static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg && QByteArray(context.category).startsWith("qt.modeltest"))
      messages_ << text;
  }
  static inline QStringList messages_;
  QtMessageHandler previous_;
};

TEST_F(RuledModelTest, QtsModelTesterFindsNothingAmiss) {
  ModelTesterMessages messages;
  {
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    model.Repaint();
    model.SetPlayingKey("k2");
    model.HideRows();
    model.Repaint();
    model.RestoreRows();
    rules->Changed();
    model.Repaint();
    model.SetRowPainter(nullptr);
  }
  EXPECT_EQ(messages.Take().join(QLatin1Char('\n')).toStdString(), "");
}

}  // namespace
}  // namespace tavimo
