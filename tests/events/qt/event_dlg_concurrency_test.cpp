// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's add, replace and delete clicked on the user-interface thread while merges
// run their rule step on a download thread, with the preview ticking, for a bounded time.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <thread>

#include "directory/headline_builder.h"
#include "events/qt/event_dlg.h"
#include "events/events_test_support.h"
#include "events/recording_actions.h"
#include "events/rules_window.h"

namespace tavimo {
namespace {

TEST(EventDlgConcurrency, EditsDuringMerges) {
  TStationTable table;
  TEventList rules;
  testing::RecordingActions actions(table);
  testing::RulesWindow window(rules, actions);
  TEventDlg dialog(rules, table, nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  std::atomic<bool> stop{false};
  std::atomic<int> merges{0};
  std::thread download([&] {
    for (int round = 0; !stop.load(); ++round) {
      std::vector<testing::StationLines> stations;
      for (int s = 0; s < 50; ++s) stations.push_back(testing::Named("s" + std::to_string((s + round) % 70)));
      TGetListThread thread(window, window, table);
      if (thread.Merge(testing::Headline(stations))) ++merges;
    }
  });

  auto* name = dialog.findChild<QLineEdit*>("LabeledEdit1");
  auto* text = dialog.findChild<QLineEdit*>("Edit1");
  auto* pattern = dialog.findChild<QCheckBox*>("CheckBox1");
  auto* list = dialog.findChild<QListWidget*>("EventContainer");
  auto* add = dialog.findChild<QPushButton*>("BitBtn1");
  auto* replace = dialog.findChild<QPushButton*>("BitBtn2");
  auto* remove = dialog.findChild<QPushButton*>("BitBtn3");
  ASSERT_TRUE(name && text && pattern && list && add && replace && remove);
  QElapsedTimer elapsed;
  elapsed.start();
  int clicks = 0;
  for (int i = 0; elapsed.elapsed() < 1000; ++i) {
    name->setText(QString("r%1").arg(i));
    text->setText(i % 5 == 0 ? "(" : QString("s%1").arg(i % 7));
    pattern->setChecked(i % 2 == 0);
    if (i % 3 == 0 && list->count() > 0) {
      list->setCurrentRow(i % list->count());
      (i % 2 ? replace : remove)->click();
    } else {
      add->click();
    }
    ++clicks;
    QCoreApplication::processEvents();
  }
  stop.store(true);
  download.join();
  EXPECT_GT(merges.load(), 0);
  EXPECT_GT(clicks, 0);
  EXPECT_EQ(list->count(), rules.Count());
  for (int row = 0; row < list->count(); ++row)
    EXPECT_EQ(list->item(row)->text().toStdString(), rules.Rule(row).EventName);
}

}  // namespace
}  // namespace tavimo
