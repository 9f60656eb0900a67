// SPDX-License-Identifier: GPL-3.0-or-later
// The main window of a session whose directory is a headline fixture server on loopback,
// for the tests of the window's dialogs: show and refresh with bounded waits, the list's
// cells, clicks on its rows and headers, and modal windows answered from a timer.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

#include "app/window_fixture.h"
#include "fixtures/child_process.h"
#include "fixtures/headline_server.h"
#include "fixtures/while_modal.h"

namespace tavimo::testing {

inline constexpr int kBoundMs = 20000;  // every wait ends by then

struct ServedWindowServers {
  fixtures::TemporaryFolder folder;
  std::unique_ptr<fixtures::HeadlineServer> server = std::make_unique<fixtures::HeadlineServer>();

  TProgramOptions Options() const {
    TProgramOptions options;
    options.Directory = server->BaseUrl();
    options.PortableFolder = folder.Path();
    return options;
  }
};

class ServedWindowTest : public ::testing::Test,
                         protected ServedWindowServers,
                         public WindowFixture<> {
 protected:
  ServedWindowTest() : WindowFixture(Options()) {}

  // Shows the window, which starts the first download, and waits for its merge.
  void ShowAndWait() {
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RequestsDone(1); }, kBoundMs));
  }
  void RefreshAndWait() {
    const int before = server->RequestCount();
    form->Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RequestsDone(before + 1); }, kBoundMs));
  }
  bool RequestsDone(int count) {
    return server->RequestCount() >= count && !session->ListThreadRunning();
  }

  QTableView* List() const { return Child<QTableView>("ListView1"); }
  QString Cell(int row, int column) const {
    return form->ListModel().data(form->ListModel().index(row, column), Qt::DisplayRole).toString();
  }
  QStringList Column(int column) const {
    QStringList cells;
    for (int row = 0; row < form->ListModel().rowCount(); ++row) cells << Cell(row, column);
    return cells;
  }
  // The row of the main list that shows the station called `name`; -1 when none does.
  int RowOf(const QString& name) const { return static_cast<int>(Column(1).indexOf(name)); }
  void ClickRow(int row) {
    const QRect cell = List()->visualRect(form->ListModel().index(row, 1));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
  }
  void ClickHeader(int column) {
    QHeaderView* header = List()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
  QList<int> SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : List()->selectionModel()->selectedRows()) rows << index.row();
    return rows;
  }
  void Trigger(const char* action) { Child<QAction>(action)->trigger(); }
};

using fixtures::WhileModal;  // with kBoundMs, its default bound

// The texts of `window`'s labels and buttons, each checked to be the accessible name of its
// widget, and the accessible names of its other controls that have one.
inline QStringList AccessibleTexts(const QWidget& window) {
  QStringList names;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr) continue;
    QString name = accessible->text(QAccessible::Name);
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(widget)) shown = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) shown = button->text();
    if (!shown.isEmpty()) {
      EXPECT_EQ(QString(name).remove('&'), QString(shown).remove('&')) << shown.toStdString();
    }
    if (!name.isEmpty()) names << name;
  }
  return names;
}

}  // namespace tavimo::testing
