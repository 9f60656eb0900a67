// StatusBar2: the panel texts, the count of recordings with a negative remainder, listeners
// summed as whole numbers, and the last texts kept while another thread holds the table.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "fixtures/busy_table.h"
#include "station_fixture.h"
#include "stationlist/status_bar.h"

namespace tavimo {
namespace {

using testing::FillTable;

TEST(StatusBarTest, PanelsStartEmptyAndShowTheTable) {
  TStatusBar bar;
  for (int i = 0; i < TStatusBar::kPanelCount; ++i) EXPECT_EQ(bar.Panel(i)->text(), "") << i;
  TStationTable table;
  bar.UpdateStatus(table);
  EXPECT_EQ(bar.Panel(0)->text(), QString::fromUtf8("番組数：0"));
  EXPECT_EQ(bar.Panel(1)->text(), QString::fromUtf8("総リスナー数：0"));
  EXPECT_EQ(bar.Panel(2)->text(), QString::fromUtf8("録音中：0 (Remain:5)"));

  FillTable(table, {{"a", {"CLN=12"}}, {"b", {"CLN="}}, {"c", {"CLN=x"}}, {"d", {"CLN=-2"}},
                    {"e", {"NAM=no listeners field"}}});
  bar.UpdateStatus(table);
  EXPECT_EQ(bar.Panel(0)->text(), QString::fromUtf8("番組数：5"));
  EXPECT_EQ(bar.Panel(1)->text(), QString::fromUtf8("総リスナー数：10"));
}

TEST(StatusBarTest, SevenRecordingsLeaveMinusTwo) {
  TStatusBar bar;
  TStationTable table;
  std::vector<testing::StationSpec> stations;
  for (int i = 0; i < 9; ++i) stations.push_back({"k" + std::to_string(i), {"CLN=1"}});
  FillTable(table, stations);
  for (int i = 0; i < 7; ++i)
    table.Record(i).SetRecorder(std::make_shared<testing::FakeRecorder>(true));
  table.Record(7).SetRecorder(std::make_shared<testing::FakeRecorder>(false));  // not begun
  bar.UpdateStatus(table);
  EXPECT_EQ(bar.Panel(2)->text(), QString::fromUtf8("録音中：7 (Remain:-2)"));
}

TEST(StatusBarTest, TotalListenersWrapAsThirtyTwoBits) {
  TStatusBar bar;
  TStationTable table;
  FillTable(table, {{"a", {"CLN=2147483647"}}, {"b", {"CLN=1"}}});
  bar.UpdateStatus(table);
  EXPECT_EQ(bar.Panel(1)->text(), QString::fromUtf8("総リスナー数：-2147483648"));
}

TEST(StatusBarTest, LastUpdateAndFailurePanels) {
  TStatusBar bar;
  bar.ShowLastUpdate();
  EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^最終更新：\\d\\d:\\d\\d:\\d\\d$"))
                  .match(bar.Panel(3)->text())
                  .hasMatch())
      << bar.Panel(3)->text().toStdString();
  bar.ShowFailure("first");
  bar.ShowFailure("second");
  EXPECT_EQ(bar.Panel(5)->text(), "second");
  EXPECT_EQ(bar.Panel(4)->text(), "");
}

TEST(StatusBarTest, ABusyTableKeepsTheLastTexts) {
  TStatusBar bar;
  TStationTable table;
  FillTable(table, {{"a", {"CLN=3"}}});
  bar.UpdateStatus(table);
  FillTable(table, {{"b", {"CLN=4"}}});
  fixtures::BusyTable busy(table);
  bar.UpdateStatus(table);  // returns at once
  EXPECT_EQ(bar.Panel(0)->text(), QString::fromUtf8("番組数：1"));
  busy.Release();
  bar.UpdateStatus(table);
  EXPECT_EQ(bar.Panel(0)->text(), QString::fromUtf8("番組数：2"));
}

}  // namespace
}  // namespace tavimo
