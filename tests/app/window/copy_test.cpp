// SPDX-License-Identifier: GPL-3.0-or-later
// The copy commands over a window whose directory is the headline fixture server, read back
// from the real clipboard (offscreen): the field dialog, copy-all's exact text, the detail
// rows in list order with their full values, and the message box without a selection.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <string>

#include "app/window/copy_select_dlg.h"
#include "app/served_window.h"
#include "directory/headline_builder.h"
#include "fixtures/busy_table.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using testing::Headline;
using testing::Named;
using testing::StationLines;
using testing::WhileModal;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QClipboard& Clipboard() { return *QGuiApplication::clipboard(); }

const std::string kLongDesc(3000, 'd');  // longer than any widget shows

// "jazz" has a Japanese name, a genre, a long description and a URL with "=" in it, no DJ.
std::string CopyHeadline() {
  StationLines jazz = Named("jazz");
  jazz.name = Utf8ToCp932("深夜のジャズ");
  jazz.more = {{"GNL", Utf8ToCp932("ジャズ")}, {"DESC", kLongDesc}, {"URL", "http://a.example/?b=c"}};
  return Headline({jazz, Named("talk")});
}

class CopyTest : public testing::ServedWindowTest {
 protected:
  void SetUp() override {
    server->Serve(CopyHeadline());
    ShowAndWait();
    Clipboard().setText("marker");
  }
  void SelectJazz() {
    ClickRow(RowOf(U("深夜のジャズ")));
    ASSERT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), U("深夜のジャズ"));
  }
  // Runs the field dialog; `answer` works it while it is up.
  void CopyField(const std::function<void(TCopySelectDlg&)>& answer) {
    EXPECT_TRUE(WhileModal<TCopySelectDlg>([&] { Trigger("ActionSelectedCopy"); }, answer));
  }
  // The message box of the station commands: its title, text, icon and buttons.
  void ExpectNoStationMessage(const char* action) {
    const bool seen = WhileModal<QMessageBox>([&] { Trigger(action); }, [&](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle(), U("エラー"));
      EXPECT_EQ(box.text(), U("ラジオを選択してください。"));
      EXPECT_EQ(box.icon(), QMessageBox::Information);
      EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
      ASSERT_NE(accessible, nullptr);
      EXPECT_TRUE(testing::AccessibleTexts(box).contains(U("ラジオを選択してください。")));
      box.accept();
    });
    EXPECT_TRUE(seen) << action;
    EXPECT_EQ(Clipboard().text(), "marker") << action;
  }
  QTreeWidget* Details() { return Child<TDetailPanel>("Panel1")->ListView2; }
  int DetailRow(const char* name) {
    for (int row = 0; row < Details()->topLevelItemCount(); ++row)
      if (Details()->topLevelItem(row)->text(0) == name) return row;
    ADD_FAILURE() << name;
    return 0;
  }
  void ClickDetail(const char* name, Qt::KeyboardModifiers modifiers = {}) {
    const QRect rect = Details()->visualItemRect(Details()->topLevelItem(DetailRow(name)));
    QTest::mouseClick(Details()->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
};

TEST_F(CopyTest, TheFieldDialogShowsNamAtOnceAndCopiesTheChosenValue) {
  SelectJazz();
  CopyField([&](TCopySelectDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), U("コピー"));
    EXPECT_EQ(dialog.size(), QSize(145, 125));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.font().pixelSize(), 12);
    auto* combo = dialog.findChild<QComboBox*>("ComboBox1");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, QStringList({"TIMS", "SRV", "PRT", "MNT", "TYPE", "NAM", "GNL", "DESC", "SONG",
                                  "URL", "CLN", "CLNS", "MAX", "BIT", "SMPL", "CHS", "DJ"}));
    auto* edit = dialog.findChild<QLineEdit*>("Edit1");
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(combo->currentText(), "NAM");
    EXPECT_EQ(edit->text(), U("深夜のジャズ"));
    const QStringList texts = testing::AccessibleTexts(dialog);
    for (const char* expected : {"コピーするフィールド", "OK", "キャンセル", "値"})
      EXPECT_TRUE(texts.contains(U(expected))) << expected;
    // A typed name, letter case ignored; the edit's accessible value is the field's value.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), "gnl");
    EXPECT_EQ(edit->text(), U("ジャズ"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Value), U("ジャズ"));
    EXPECT_EQ(combo->count(), 17);  // typing adds no item
    combo->setCurrentIndex(combo->findText("DESC"));
    EXPECT_EQ(edit->text(), QString::fromStdString(kLongDesc));
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  });
  EXPECT_EQ(Clipboard().text().toStdString(), kLongDesc);  // in full

  // Shown again: NAM at once, whatever was chosen last; Enter copies it.
  CopyField([&](TCopySelectDlg& dialog) {
    auto* combo = dialog.findChild<QComboBox*>("ComboBox1");
    EXPECT_EQ(combo->currentText(), "NAM");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit1")->text(), U("深夜のジャズ"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(Clipboard().text(), U("深夜のジャズ"));

  // A field the station lacks shows empty, and OK copies the empty text.
  CopyField([&](TCopySelectDlg& dialog) {
    auto* combo = dialog.findChild<QComboBox*>("ComboBox1");
    combo->setCurrentIndex(combo->findText("DJ"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit1")->text(), "");
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  });
  EXPECT_EQ(Clipboard().text(), "");

  // キャンセル copies nothing.
  Clipboard().setText("marker");
  CopyField([&](TCopySelectDlg& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  });
  EXPECT_EQ(Clipboard().text(), "marker");
}

TEST_F(CopyTest, CopyAllGivesEveryEntryWithCrLfInTheRecordsOrder) {
  server->Serve("NAM=" + Utf8ToCp932("三つ") + "\nSRV=s.example\nPRT=8000");
  RefreshAndWait();
  ASSERT_EQ(session->Table().Count(), 1);
  ASSERT_EQ(session->Table().Record(0).Fields.size(), 3u);
  ClickRow(0);
  Trigger("ActionSelectedSuperCopy");
  EXPECT_EQ(Clipboard().text(), U("NAM=三つ\r\nSRV=s.example\r\nPRT=8000\r\n"));

  server->Serve(CopyHeadline());
  RefreshAndWait();
  SelectJazz();
  Trigger("ActionSelectedSuperCopy");
  const std::string expected = "NAM=深夜のジャズ\r\nSRV=jazz.example.jp\r\nPRT=8000\r\nMNT=/jazz\r\n"
                               "GNL=ジャズ\r\nDESC=" + kLongDesc + "\r\nURL=http://a.example/?b=c\r\n";
  EXPECT_EQ(Clipboard().text().toStdString(), expected);
}

TEST_F(CopyTest, DetailRowsAreCopiedInTheListsOrderWithFullValues) {
  SelectJazz();
  ClickDetail("DESC");
  ClickDetail("URL", Qt::ControlModifier);
  ClickDetail("NAM", Qt::ControlModifier);  // chosen last, copied first
  ASSERT_EQ(Details()->selectedItems().size(), 3);
  Child<TDetailPanel>("Panel1")->C1->trigger();
  EXPECT_EQ(Clipboard().text().toStdString(), "NAM\t深夜のジャズ\r\nDESC\t" + kLongDesc +
                                                  "\r\nURL\thttp://a.example/?b=c\r\n");

  // From the keyboard: the menu key (the context menu event the platform makes of it) opens
  // the list's menu, whose entry copies by its mnemonic.
  ClickDetail("GNL");
  Details()->setFocus();
  QMenu* menu = Child<TDetailPanel>("Panel1")->PopupMenu1;
  QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(5, 5), Details()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Details(), &menu_key);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, testing::kBoundMs));
  QTest::keyClick(menu, Qt::Key_C);
  EXPECT_EQ(Clipboard().text(), U("GNL\tジャズ\r\n"));

  // No row selected: the clipboard holds the empty text.
  Details()->clearSelection();
  Child<TDetailPanel>("Panel1")->C1->trigger();
  EXPECT_EQ(Clipboard().text(), "");
}

TEST_F(CopyTest, WithoutASelectedStationBothCommandsShowOnlyTheMessage) {
  ExpectNoStationMessage("ActionSelectedCopy");
  ExpectNoStationMessage("ActionSelectedSuperCopy");
  // While a merge holds the table its rows are hidden: the same message.
  SelectJazz();
  fixtures::BusyTable merge(session->Table());
  ExpectNoStationMessage("ActionSelectedCopy");
  ExpectNoStationMessage("ActionSelectedSuperCopy");
}

}  // namespace
}  // namespace tavimo
