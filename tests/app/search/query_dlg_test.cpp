// SPDX-License-Identifier: GPL-3.0-or-later
// The search dialog over a window whose directory is the headline fixture server: the
// window and its accessible texts, the search over eight fields (ASCII case, character
// boundaries, each station once, the empty text), Enter, the snapshots, and the step to a
// found station after a re-sort, after it has left, and while a merge holds the table.
#include "app/search/query_dlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "app/search/query_results_model.h"
#include "app/served_window.h"
#include "directory/headline_builder.h"
#include "fixtures/busy_table.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using ::testing::UnorderedElementsAreArray;
using testing::Headline;
using testing::kBoundMs;
using testing::Named;
using testing::StationLines;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

StationLines Station(const char* name, std::vector<std::pair<std::string, std::string>> more) {
  StationLines station = Named(name);
  station.more = std::move(more);
  return station;
}

// NAM, GNL, DESC, SONG, URL, TYPE, MNT and DJ each hold a word no other field holds.
std::string SearchHeadline() {
  return Headline({
      Station("MorningJAZZ", {{"GNL", "Jazz"}, {"DESC", "jazz all day"}, {"DJ", "Taro"}}),
      Station("talk", {{"GNL", Utf8ToCp932("トーク")}, {"TYPE", "audio/aacp"}}),
      Station("news", {{"URL", "http://only-here.example/"}, {"SONG", "Rain Song"}}),
      Station("late", {{"DESC", Utf8ToCp932("ソフトな音楽")}, {"DJ", Utf8ToCp932("はなこ")}}),
  });
}

class QueryDlgTest : public testing::ServedWindowTest {
 protected:
  TQueryDlg& Open() {
    Trigger("ActionSearch");
    auto* dialog = form->findChild<TQueryDlg*>();
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    return *dialog;
  }
  template <typename T>
  T* In(TQueryDlg& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void Search(TQueryDlg& dialog, const QString& text) {
    In<QLineEdit>(dialog, "Edit1")->setText(text);
    QTest::mouseClick(In<QPushButton>(dialog, "Button1"), Qt::LeftButton);
  }
  // Results, as the result list shows them.
  static const TQueryResultsModel& Results(const TQueryDlg& dialog) {
    return *qobject_cast<const TQueryResultsModel*>(
        dialog.findChild<QTableView*>(QStringLiteral("ListView1"))->model());
  }
  // The NAM column of the result list.
  static QStringList Names(const TQueryDlg& dialog) {
    QStringList names;
    const TQueryResultsModel& results = Results(dialog);
    for (int row = 0; row < results.rowCount(); ++row)
      names << results.data(results.index(row, 0), Qt::DisplayRole).toString();
    return names;
  }
  void DoubleClickResult(TQueryDlg& dialog, int row) {
    auto* list = In<QTableView>(dialog, "ListView1");
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    // As the platform sends one: a click, then the double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }
};

TEST_F(QueryDlgTest, TheWindowIsNonModalAndItsTextsAreAccessible) {
  server->Serve(SearchHeadline());
  ShowAndWait();
  TQueryDlg& dialog = Open();
  EXPECT_EQ(dialog.windowTitle(), U("検索"));
  EXPECT_FALSE(dialog.isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(dialog.size(), QSize(465, 375));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.font().pixelSize(), 12);
  EXPECT_EQ(In<QPushButton>(dialog, "BitBtn1")->text(), U("完了"));
  EXPECT_FALSE(In<QPushButton>(dialog, "BitBtn1")->icon().isNull());
  auto* list = In<QTableView>(dialog, "ListView1");
  // The five columns share the list's width: none is cut off at the right edge.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  int widths = 0;
  for (int column = 0; column < 5; ++column) {
    EXPECT_GE(list->columnWidth(column), 80) << column;
    widths += list->columnWidth(column);
  }
  EXPECT_LE(widths, list->viewport()->width());
  EXPECT_GE(widths, list->viewport()->width() - 5);
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());

  Search(dialog, "jazz");
  const QStringList texts = testing::AccessibleTexts(dialog);
  for (const char* expected : {"検索文字列:", "検索", "ダブルクリックで項目に移動します", "完了", "検索結果"})
    EXPECT_TRUE(texts.contains(U(expected))) << expected;
  // The result list's headers and cells through its table interface.
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(table, nullptr);
  QStringList cells;
  for (int i = 0; i < table->childCount(); ++i) cells << table->child(i)->text(QAccessible::Name);
  for (const char* expected : {"ラジオ名", "ジャンル", "解説", "マウントポイント", "DJ", "MorningJAZZ",
                               "Jazz", "jazz all day", "/MorningJAZZ", "Taro"})
    EXPECT_TRUE(cells.contains(U(expected))) << expected;

  // The command again brings the same window forward; 完了 only hides it, and the text and
  // the results stay.
  Trigger("ActionSearch");
  EXPECT_EQ(form->findChildren<TQueryDlg*>().size(), 1);
  QTest::mouseClick(In<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  Open();
  EXPECT_EQ(In<QLineEdit>(dialog, "Edit1")->text(), "jazz");
  EXPECT_EQ(Names(dialog), QStringList({"MorningJAZZ"}));
}

TEST_F(QueryDlgTest, EightFieldsAsciiCaseAndCharacterBoundaries) {
  server->Serve(SearchHeadline());
  ShowAndWait();
  TQueryDlg& dialog = Open();
  const struct {
    const char* text;
    std::vector<const char*> found;
  } cases[] = {
      {"jazz", {"MorningJAZZ"}},  // in NAM, GNL and DESC: listed once
      {"JAZZ", {"MorningJAZZ"}},
      {"jAzZ", {"MorningJAZZ"}},
      {"aacp", {"talk"}},            // TYPE only
      {"ONLY-HERE", {"news"}},       // URL only
      {"rain", {"news"}},            // SONG only
      {"/late", {"late"}},           // MNT
      {"はなこ", {"late"}},          // DJ
      {"トーク", {"talk"}},          // GNL, double-byte
      {"taro", {"MorningJAZZ"}},
      {"example.jp", {}},            // SRV is not searched
      {"\\", {}},                    // 0x5C is the second byte of ソ, never a match there
      {"ＪＡＺＺ", {}},              // full-width letters are not ASCII
      {"a", {"MorningJAZZ", "talk", "news", "late"}},
  };
  for (const auto& c : cases) {
    Search(dialog, U(c.text));
    QStringList expected;
    for (const char* name : c.found) expected << U(name);
    EXPECT_THAT(Names(dialog), UnorderedElementsAreArray(expected)) << c.text;
  }
  // Hits stand in the main list's order.
  Search(dialog, "a");
  EXPECT_EQ(Names(dialog), Column(1));

  // An empty text finds nothing and clears the previous results.
  Search(dialog, "");
  EXPECT_EQ(Results(dialog).rowCount(), 0);
}

TEST_F(QueryDlgTest, EnterInTheTextSearchesOnceAndIsSwallowed) {
  server->Serve(SearchHeadline());
  ShowAndWait();
  TQueryDlg& dialog = Open();
  auto* edit = In<QLineEdit>(dialog, "Edit1");
  edit->setFocus();
  QTest::keyClicks(edit, "news");
  int resets = 0;
  QObject::connect(&Results(dialog), &QAbstractItemModel::modelReset, [&] { ++resets; });
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(edit->text(), "news");
  EXPECT_TRUE(dialog.isVisible());  // Enter closes nothing
  EXPECT_EQ(Names(dialog), QStringList({"news"}));
}

TEST_F(QueryDlgTest, ResultsAreSnapshotsOfTheFieldsAtTheSearch) {
  server->Serve(SearchHeadline());
  ShowAndWait();
  TQueryDlg& dialog = Open();
  Search(dialog, "late");
  const TQueryResultsModel& results = Results(dialog);
  ASSERT_EQ(results.rowCount(), 1);
  auto cell = [&](int column) { return results.data(results.index(0, column), Qt::DisplayRole).toString(); };
  EXPECT_EQ(cell(0), "late");
  EXPECT_EQ(cell(1), "");  // no GNL
  EXPECT_EQ(cell(2), U("ソフトな音楽"));
  EXPECT_EQ(cell(3), "/late");
  EXPECT_EQ(cell(4), U("はなこ"));
  EXPECT_EQ(results.Result(0).Key, session->Table().Key(RowOf("late")));

  server->Serve(Headline({Station("late", {{"DESC", "changed"}})}));
  RefreshAndWait();
  EXPECT_EQ(Cell(0, 3), "changed");
  EXPECT_EQ(cell(2), U("ソフトな音楽"));
}

TEST_F(QueryDlgTest, ADoubleClickAfterAResortSelectsTheStationByItsKey) {
  server->Serve(SearchHeadline());
  ShowAndWait();
  TQueryDlg& dialog = Open();
  Search(dialog, "a");
  ASSERT_EQ(Names(dialog).size(), 4);
  const std::string key = Results(dialog).Result(2).Key;
  const QString name = Names(dialog)[2];
  ClickHeader(1);  // by name: the rows now stand in another order than the results
  ClickHeader(1);
  ASSERT_NE(Column(1), Names(dialog));

  DoubleClickResult(dialog, 2);
  EXPECT_EQ(form->SelectedKey(), key);
  ASSERT_EQ(SelectedRows(), QList<int>({RowOf(name)}));
  EXPECT_EQ(Cell(SelectedRows().front(), 17), QString::fromStdString(key));
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), name);
  EXPECT_EQ(form->focusWidget(), List());

  // Enter on a result does the same.
  auto* results = In<QTableView>(dialog, "ListView1");
  results->setFocus();
  results->selectRow(0);
  QTest::keyClick(results, Qt::Key_Return);
  EXPECT_EQ(form->SelectedKey(), Results(dialog).Result(0).Key);
}

// The window does not cover the station it has just selected.
TEST_F(QueryDlgTest, TheDialogMovesOffTheStationItSelected) {
  server->Serve(SearchHeadline());
  ShowAndWait();
  TQueryDlg& dialog = Open();
  Search(dialog, "a");
  ASSERT_EQ(Names(dialog).size(), 4);
  const QString name = Names(dialog)[0];
  const QRect cell = List()->visualRect(form->ListModel().index(RowOf(name), 1));
  const QPoint over = List()->viewport()->mapToGlobal(cell.topLeft());
  dialog.move(over - QPoint(10, 10));  // its frame on the row
  ASSERT_TRUE(dialog.frameGeometry().contains(over));
  DoubleClickResult(dialog, 0);
  ASSERT_EQ(SelectedRows(), QList<int>({RowOf(name)}));
  const QRect row = List()->visualRect(form->ListModel().index(RowOf(name), 1));
  const QRect shown(List()->viewport()->mapToGlobal(QPoint(0, row.top())),
                    QSize(List()->viewport()->width(), row.height()));
  EXPECT_FALSE(dialog.frameGeometry().intersects(shown));
}

TEST_F(QueryDlgTest, ADoubleClickOnAStationThatHasLeftDoesNothing) {
  server->Serve(SearchHeadline());
  ShowAndWait();
  TQueryDlg& dialog = Open();
  ClickRow(RowOf("talk"));
  const std::string selected = form->SelectedKey();
  Search(dialog, "news");
  ASSERT_EQ(Names(dialog), QStringList({"news"}));
  server->Serve(Headline({Named("talk"), Named("late")}));
  RefreshAndWait();

  DoubleClickResult(dialog, 0);
  EXPECT_EQ(Names(dialog), QStringList({"news"}));  // the result stays
  EXPECT_EQ(form->SelectedKey(), selected);
  EXPECT_EQ(SelectedRows(), QList<int>({RowOf("talk")}));
  // Without a selected result nothing happens either.
  In<QTableView>(dialog, "ListView1")->clearSelection();
  dialog.ListView1DblClick();
  EXPECT_EQ(form->SelectedKey(), selected);
}

TEST_F(QueryDlgTest, ASearchDuringAMergeRunsOnceTheTableIsFree) {
  server->Serve(SearchHeadline());
  ShowAndWait();
  TQueryDlg& dialog = Open();
  Search(dialog, "talk");
  fixtures::BusyTable busy(session->Table());
  Search(dialog, "news");  // returns at once: the window's thread does not wait
  EXPECT_EQ(Names(dialog), QStringList({"talk"}));
  busy.Release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Names(dialog) == QStringList({"news"}); }, kBoundMs));
}

}  // namespace
}  // namespace tavimo
