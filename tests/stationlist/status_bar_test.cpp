// SPDX-License-Identifier: GPL-3.0-or-later
// StatusBar2: the panel texts, the count of recordings with a negative remainder, listeners
// summed as whole numbers, the last texts kept while another thread holds the table, and
// panels that fit their texts or show a cut text as their tool tip, the last panel in the
// room the others leave, and a failure's short text with the library's words as its tip.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QRegularExpression>
#include <QTest>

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

TEST(StatusBarTest, ARefreshFailureSaysWhyAndWhenTheListWasLastUpdated) {
  TStatusBar bar;
  const auto u = [](const char* utf8) { return QString::fromUtf8(utf8); };
  bar.ShowRefreshFailure("Couldn't connect to server");
  EXPECT_EQ(bar.Panel(5)->text(), u("番組表を取得できません（Couldn't connect to server）。まだ一度も取得していません"));
  EXPECT_EQ(bar.Panel(3)->text(), "");
  bar.ShowLastUpdate();
  EXPECT_EQ(bar.Panel(5)->text(), "");  // the directory answered again
  const QString time = bar.Panel(3)->text().mid(u("最終更新：").size());
  ASSERT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(time).hasMatch()) << time.toStdString();
  bar.ShowRefreshFailure("HTTP 503 " + QString(1000, 'x'));
  EXPECT_EQ(bar.Panel(5)->text(), u("番組表を取得できません（HTTP 503 ") +
                                      QString(TStatusBar::kReasonCharacters - 9, 'x') + u("…）。最終更新：") + time);
  // Another failure since: an update leaves it.
  bar.ShowFailure("rule failed");
  bar.ShowLastUpdate();
  EXPECT_EQ(bar.Panel(5)->text(), "rule failed");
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

// Whether all of `panel`'s text is within the part of it the bar shows.
bool TextInSight(const TStatusBar& bar, const QLabel& panel) {
  const QRect shown =
      panel.geometry().intersected(bar.contentsRect()).marginsRemoved(panel.contentsMargins());
  return panel.fontMetrics().horizontalAdvance(panel.text()) <= shown.width();
}

TEST(StatusBarTest, PanelsFitTheirTextsAndKeepTheirWidthsAsMinimums) {
  TStatusBar bar;
  bar.resize(1600, bar.height());
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  TStationTable table;
  bar.UpdateStatus(table);
  bar.ShowLastUpdate();
  bar.ShowFailure(QString::fromUtf8("規則の失敗"));
  QTest::qWait(0);
  for (int i = 0; i < TStatusBar::kPanelCount; ++i) {
    const QLabel& panel = *bar.Panel(i);
    EXPECT_GE(panel.width(), i == 2 ? 150 : 110) << i;
    EXPECT_TRUE(TextInSight(bar, panel)) << i << " " << panel.text().toStdString();
    EXPECT_EQ(panel.toolTip(), "") << i;
  }
  // The widest time in a wide font.
  QFont big = bar.font();
  big.setPointSize(big.pointSize() * 2);
  bar.setFont(big);
  bar.ShowLastUpdate();
  bar.UpdateStatus(table);
  EXPECT_TRUE(QTest::qWaitFor([&] { return TextInSight(bar, *bar.Panel(3)); }, 20000))
      << bar.Panel(3)->width();
  EXPECT_GT(bar.Panel(3)->width(), 110);
}

TEST(StatusBarTest, APanelWhoseTextIsCutShowsItAsItsToolTip) {
  QWidget window;
  window.resize(1600, 40);
  TStatusBar bar(&window);
  bar.setGeometry(0, 0, 1000, bar.height());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QString error = QString::fromUtf8("Events.ini の規則 12: 正規表現が正しくありません: ") +
                        QString(200, QLatin1Char('x'));
  bar.ShowFailure(error);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar.Panel(5)->toolTip() == error; }, 20000))
      << bar.Panel(5)->toolTip().toStdString();
  // The long text does not widen the bar.
  EXPECT_LE(bar.minimumSizeHint().width(), 1000);
  bar.ShowFailure("short");
  EXPECT_EQ(bar.Panel(5)->toolTip(), "");
  // A narrower bar cuts the last panel again.
  bar.ShowFailure(QString::fromUtf8("最終更新に失敗しました: 接続できません"));
  bar.setGeometry(0, 0, bar.minimumSizeHint().width(), bar.height());
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar.Panel(5)->toolTip() == bar.Panel(5)->text(); }, 20000))
      << bar.Panel(5)->width();
  EXPECT_FALSE(TextInSight(bar, *bar.Panel(5)));
  bar.setGeometry(0, 0, 1600, bar.height());
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar.Panel(5)->toolTip().isEmpty(); }, 20000));
  EXPECT_TRUE(TextInSight(bar, *bar.Panel(5)));
}

// In a bar as wide as the main window opens (758 px), the failures get all the room the
// other panels leave: the empty panel 4 takes none.
TEST(StatusBarTest, TheLastPanelTakesTheWidthTheOthersLeave) {
  QWidget window;
  window.resize(758, 40);
  TStatusBar bar(&window);
  bar.setGeometry(0, 0, 758, bar.height());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TStationTable table;
  FillTable(table, {{"a", {"CLN=12345"}}});
  bar.UpdateStatus(table);
  bar.ShowLastUpdate();
  bar.ShowFailure(QString::fromUtf8("接続できません"));
  QTest::qWait(0);
  EXPECT_FALSE(bar.Panel(4)->isVisible());
  const QLabel& last = *bar.Panel(5);
  const int others = bar.Panel(3)->geometry().right();
  EXPECT_TRUE(QTest::qWaitFor([&] { return last.geometry().left() > others; }, 5000));
  EXPECT_LT(last.geometry().left() - others, 12);  // only the spacing between
  EXPECT_GE(last.geometry().right(), bar.contentsRect().right() - 12);
  EXPECT_GT(last.width(), 758 - others - 24);
  EXPECT_TRUE(TextInSight(bar, last));
  // What does not fit is the tool tip, with the library's words after it.
  bar.ShowRefreshFailure(QString::fromUtf8("接続できません\nCouldn't connect to server"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !last.toolTip().isEmpty(); }, 5000));
  EXPECT_EQ(last.toolTip(), TextInSight(bar, last) ? QString("Couldn't connect to server")
                                                   : last.text() + "\nCouldn't connect to server");
}

TEST(StatusBarTest, AFailureSaysWhyInJapaneseWithTheLibrarysWordsAsItsToolTip) {
  QWidget window;
  window.resize(1600, 40);
  TStatusBar bar(&window);
  bar.setGeometry(0, 0, 1600, bar.height());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto u = [](const char* utf8) { return QString::fromUtf8(utf8); };
  bar.ShowRefreshFailure(u("接続できません\nCouldn't connect to server"));
  QLabel& last = *bar.Panel(5);
  EXPECT_EQ(last.text(), u("番組表を取得できません（接続できません）。まだ一度も取得していません"));
  EXPECT_EQ(last.toolTip(), "Couldn't connect to server");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&last);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), last.text());
  EXPECT_EQ(accessible->text(QAccessible::Description), "Couldn't connect to server");
  // Another failure replaces the words too; the directory answering again clears both.
  bar.ShowFailure("rule failed");
  EXPECT_EQ(last.toolTip(), "");
  bar.ShowRefreshFailure(u("見つかりません (404)\nHTTP 404 ") + QString(1000, 'x'));
  EXPECT_EQ(last.toolTip(), "HTTP 404 " + QString(TStatusBar::kReasonCharacters - 9, 'x') + u("…"));
  bar.ShowLastUpdate();
  EXPECT_EQ(last.text(), "");
  EXPECT_EQ(last.toolTip(), "");
}

}  // namespace
}  // namespace tavimo
