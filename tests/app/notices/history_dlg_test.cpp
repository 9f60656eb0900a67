// SPDX-License-Identifier: GPL-3.0-or-later
// The on-air history through the window: a balloon rule's notification adds a line to
// history.tsv, the history window from the menu lists it, narrows it by a search text and
// sorts it, a double click selects the station while it is on the air, and a closed window
// catches up when it opens.
#include "app/notices/history_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include "app/window/form1.h"
#include "app/served_window.h"
#include "directory/headline_builder.h"
#include "events/event_class.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using testing::Headline;
using testing::kBoundMs;
using testing::Named;

class HistoryDlgTest : public testing::ServedWindowTest {
 protected:
  HistoryDlgTest() {
    TEventClass rule;
    rule.EventName = Utf8ToCp932("ジャズ速報");
    rule.From = "GNL";
    rule.Substr = "jazz";
    rule.ShowBalloon = true;
    session->Rules().Assign({rule});
  }
  void Refresh() {
    if (server->RequestCount() == 0) {
      ShowAndWait();
    } else {
      RefreshAndWait();
    }
  }
  // A double click as the mouse gives it: a press and release, then the second press.
  static void DoubleClick(QTableView* list, QPoint at) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  static testing::StationLines Jazz(const std::string& name, const std::string& dj) {
    testing::StationLines station = Named(name);
    station.more = {{"GNL", "jazz"}, {"DJ", dj}};
    return station;
  }
};

TEST_F(HistoryDlgTest, ANotificationIsListedSearchedSortedAndSelectsItsStation) {
  server->Serve(Headline({Jazz("night", "ken"), Named("talk"), Jazz("morning", "yui")}));
  Refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->History().Read().size() == 2; }, kBoundMs));
  const TOnAirEntry first = session->History().Read()[0];
  EXPECT_EQ(first.Rule, "ジャズ速報");
  EXPECT_EQ(first.Genre, "jazz");
  Refresh();  // notified once: nothing more
  EXPECT_EQ(session->History().Read().size(), 2u);

  form->findChild<QAction*>("ActionHistory")->trigger();
  auto* dialog = form->findChild<THistoryDlg*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  auto* list = dialog->findChild<QTableView*>("List");
  const auto cell = [&](int row, int column) { return list->model()->index(row, column).data().toString(); };
  ASSERT_EQ(list->model()->rowCount(), 2);
  auto* count = dialog->findChild<QLabel*>("Status");
  EXPECT_EQ(count->text(), QStringLiteral("2 件"));
  // The columns share the width: none runs past the list, the names get the most room.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  int widths = 0;
  for (int column = 0; column < 5; ++column) widths += list->columnWidth(column);
  EXPECT_LE(widths, list->viewport()->width());
  EXPECT_GE(list->columnWidth(2), list->columnWidth(4) - 1);
  EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(cell(0, 0)));

  list->sortByColumn(2, Qt::AscendingOrder);  // by name
  EXPECT_EQ(cell(0, 2), "morning");
  EXPECT_EQ(cell(1, 4), "ken");
  dialog->findChild<QLineEdit*>("Search")->setText("KEN");
  ASSERT_EQ(list->model()->rowCount(), 1);
  EXPECT_EQ(cell(0, 2), "night");
  EXPECT_EQ(count->text(), QStringLiteral("1 / 2 件"));  // the lines shown of all

  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  const QRect row = list->visualRect(list->model()->index(0, 2));
  DoubleClick(list, row.center());
  ASSERT_NE(form->SelectedStation(), nullptr) << dialog->findChild<QLabel*>("Status")->text().toStdString();
  EXPECT_EQ(form->SelectedStation()->FieldValue("NAM"), "night");

  // Off the air, the window says so and the selection stays.
  server->Serve(Headline({Named("talk")}));
  Refresh();
  dialog->findChild<QLineEdit*>("Search")->setText("yui");
  DoubleClick(list, list->visualRect(list->model()->index(0, 2)).center());
  EXPECT_EQ(dialog->findChild<QLabel*>("Status")->text(), QStringLiteral("「morning」はいま放送していません"));

  // New lines reach an open window.
  server->Serve(Headline({Jazz("evening", "mai")}));
  Refresh();
  dialog->findChild<QLineEdit*>("Search")->clear();
  EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 3; }, kBoundMs));

  // A closed window reads the file when it is opened again, not at every notification.
  dialog->close();
  server->Serve(Headline({Jazz("late", "rin")}));
  Refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->History().Read().size() == 4; }, kBoundMs));
  EXPECT_EQ(list->model()->rowCount(), 3);
  form->findChild<QAction*>("ActionHistory")->trigger();
  EXPECT_EQ(list->model()->rowCount(), 4);
}

}  // namespace
}  // namespace tavimo
