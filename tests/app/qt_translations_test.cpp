// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in Japanese from the program's start (the test program's application object
// is the program's TApplication), down to the event editor's pickers opened from the menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/window/form1.h"
#include "app/window_fixture.h"
#include "events/qt/event_dlg.h"
#include "fixtures/child_process.h"
#include "fixtures/headline_server.h"
#include "fixtures/read_fixture.h"

namespace tavimo {
namespace {

constexpr int kBoundMs = 20000;  // every wait below ends by then

TEST(QtTranslationsTest, QtSpeaksJapaneseFromTheStart) {
  const struct {
    const char* context;
    const char* english;
    const char* japanese;
  } cases[] = {
      {"QPlatformTheme", "Cancel", "キャンセル"},
      {"QFileDialog", "&Open", "開く(&O)"},
      {"QFileDialog", "File &name:", "ファイル名(&N):"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QCoreApplication::translate(c.context, c.english), QString::fromUtf8(c.japanese))
        << c.context << " " << c.english;
}

// Opens the editor from the main window's menu and, in it, the picker behind `button`;
// returns the texts of the picker's buttons, then closes both.
QStringList PickerButtonTexts(const char* button) {
  fixtures::HeadlineServer server;
  server.Serve(fixtures::ReadFixture("headline_normal.dat"));
  fixtures::TemporaryFolder folder;
  TProgramOptions options;
  options.Directory = server.BaseUrl();
  options.PortableFolder = folder.Path();
  testing::WindowFixture<> window(options);
  window.form->show();

  QStringList texts;
  bool clicked = false;
  bool picker_seen = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* picker = qobject_cast<QFileDialog*>(modal)) {
      picker_seen = true;
      for (QAbstractButton* b : picker->findChild<QDialogButtonBox*>()->buttons())
        texts << b->text();
      picker->reject();
    } else if (auto* editor = qobject_cast<TEventDlg*>(modal)) {
      if (picker_seen) {
        editor->close();
      } else if (!clicked) {
        clicked = true;  // the click runs the picker's loop, after this slot has returned
        QTimer::singleShot(0, editor, [editor, button] {
          editor->findChild<QPushButton*>(button)->click();
        });
      }
    }
  });
  QTimer::singleShot(kBoundMs, &poll, [&] {
    poll.stop();
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  poll.start();
  window.form->findChild<QAction*>("ActionEvent")->trigger();
  // The editor opens without a nested loop; the poll answers it and its picker from here.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return picker_seen && QApplication::activeModalWidget() == nullptr; }, kBoundMs + 1000));
  poll.stop();
  EXPECT_TRUE(picker_seen);
  return texts;
}

TEST(QtTranslationsTest, TheEditorsPickersSpeakJapanese) {
  EXPECT_EQ(PickerButtonTexts("Button3"), QStringList({"開く(&O)", "キャンセル"}));  // sound file
  EXPECT_EQ(PickerButtonTexts("Button2"), QStringList({"選択(&C)", "キャンセル"}));  // folder
}

}  // namespace
}  // namespace tavimo
