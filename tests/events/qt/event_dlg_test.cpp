// SPDX-License-Identifier: GPL-3.0-or-later
// The event editor under the offscreen platform, driven as a user drives it: the first
// opening, add with Enter, replace, delete with the Delete key, Escape that closes and keeps
// every rule, the empty-name message, the colour
// selectors (by mouse and by keyboard), the preview, the pickers, and the rules shown as given.
#include "events/qt/event_dlg.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "events/qt/color_selectors.h"
#include "events/event_store.h"
#include "events/rule_color.h"
#include "events/events_test_support.h"
#include "fixtures/busy_table.h"
#include "fixtures/focus_keys.h"
#include "fixtures/while_modal.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using fixtures::FocusName;
using fixtures::Press;

class EventDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ロック", "ジャズ2", "ジャズ1"}) {  // table: ジャズ1 ジャズ2 ロック
      auto record = std::make_unique<TLadioClass>();
      record->Fields = {"NAM=" + Utf8ToCp932(name), "GNL=jazz"};
      table_.InsertFront(name, std::move(record));
    }
  }

  TEventDlg& Open() {
    dialog_ = std::make_unique<TEventDlg>(rules_, table_, [this] { ++repaints_; });
    dialog_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    return *dialog_;
  }
  void Close() { dialog_.reset(); }

  template <typename T>
  T* Child(const char* name) {
    T* child = dialog_->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void Type(const char* edit, const QString& text) {
    QLineEdit* line = Child<QLineEdit>(edit);
    line->setFocus();
    line->clear();
    // Key by key, as typing does (QTest's key clicks take ASCII only).
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(line, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(line, &release);
    }
    EXPECT_EQ(line->text(), text);
  }
  QListWidget* List() { return Child<QListWidget>("EventContainer"); }
  void Select(int row) {
    QListWidget* list = List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
    ASSERT_EQ(list->currentRow(), row);
  }
  QString Preview() { return Child<QLabel>("PreviewLabel")->text(); }

  // A modal window answered from a timer; false when none came within 10 s.
  template <typename T>
  static bool WhileModal(const std::function<void()>& action, const std::function<void(T&)>& answer) {
    return fixtures::WhileModal<T>(action, answer, 10000);
  }

  // Answers the next message box with OK and returns its title and text.
  std::pair<QString, QString> AnswerMessageBox(const std::function<void()>& action) {
    std::pair<QString, QString> seen;
    EXPECT_TRUE(WhileModal<QMessageBox>(action, [&](QMessageBox& box) {
      seen = {box.windowTitle(), box.text()};
      box.accept();
    }));
    return seen;
  }

  testing::TempFolder folder_;
  TStationTable table_;
  TEventList rules_;
  std::unique_ptr<TEventDlg> dialog_;
  int repaints_ = 0;
};

TEST_F(EventDlgTest, WindowAndControls) {
  TEventDlg& dialog = Open();
  EXPECT_EQ(dialog.windowTitle(), "イベント編集");
  EXPECT_EQ(dialog.size(), QSize(513, 552));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_EQ(List()->width(), 161);
  QComboBox* combo = Child<QComboBox>("ComboBox1");
  EXPECT_EQ(combo->count(), 16);
  EXPECT_EQ(combo->itemText(0), "TIMS");
  EXPECT_EQ(combo->itemText(15), "CHS");
  EXPECT_TRUE(combo->currentText().isEmpty());
  EXPECT_TRUE(Child<QPushButton>("BitBtn1")->isDefault());
  const char* order[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4"};
  const char* texts[] = {"追加", "置換", "削除", "完了"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Child<QPushButton>(order[i])->text(), texts[i]);
    if (i > 0) {
      EXPECT_GT(Child<QPushButton>(order[i])->x(), Child<QPushButton>(order[i - 1])->x());
    }
  }
  EXPECT_EQ(Child<QLabel>("Panel1")->text(), "サンプルテキスト");
  for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                          "CheckBox6", "CheckBox7"})
    EXPECT_FALSE(Child<QCheckBox>(box)->isChecked()) << box;
}

TEST_F(EventDlgTest, EveryTextIsOnTheAccessibilityBus) {
  Open();
  QStringList names;
  for (QWidget* widget : dialog_->findChildren<QWidget*>()) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) text = group->title();
    if (text.isEmpty() || text == "...") continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name).remove('&'), QString(text).remove('&'))
        << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    names << text;
  }
  for (const char* expected : {"イベント名:", "条件", "に", "を含む", "正規表現", "イベント", "新着",
                               "バルーンメッセージ", "タスクバー点滅", "サウンドを鳴らす", "行色付け",
                               "背景色", "文字色", "サンプルテキスト", "行を見せない（簡易抹殺）",
                               "自動録音", "追加", "置換", "削除", "完了", "デフォルト", "その他..."})
    EXPECT_TRUE(names.contains(expected)) << expected;
}

TEST_F(EventDlgTest, AddWithEnterReplaceAndDeleteWithTheDeleteKey) {
  Open();
  Type("LabeledEdit1", "夜ジャズ");
  Child<QComboBox>("ComboBox1")->setEditText("NAM");
  Type("Edit1", "ジャズ");
  QTest::mouseClick(Child<QCheckBox>("CheckBox2"), Qt::LeftButton);
  QTest::keyClick(Child<QLineEdit>("LabeledEdit1"), Qt::Key_Return);
  ASSERT_EQ(rules_.Count(), 1);
  TEventClass rule = rules_.Rule(0);
  EXPECT_EQ(Cp932ToUtf8(rule.EventName), "夜ジャズ");
  EXPECT_EQ(rule.From, "NAM");
  EXPECT_EQ(Cp932ToUtf8(rule.Substr), "ジャズ");
  EXPECT_TRUE(rule.ShowBalloon);
  EXPECT_EQ(rule.LineBGColor, 0xFFFFFF);
  EXPECT_EQ(rule.LineBG, -1);
  EXPECT_EQ(rule.LineFG, -1);
  EXPECT_EQ(List()->count(), 1);
  EXPECT_EQ(List()->item(0)->text(), "夜ジャズ");
  EXPECT_EQ(List()->currentRow(), -1);  // adding selects nothing

  // 置換 without a selection does nothing, whatever is typed.
  Type("LabeledEdit1", "other");
  QTest::mouseClick(Child<QPushButton>("BitBtn2"), Qt::LeftButton);
  EXPECT_EQ(Cp932ToUtf8(rules_.Rule(0).EventName), "夜ジャズ");

  Select(0);
  EXPECT_EQ(Child<QLineEdit>("LabeledEdit1")->text(), "夜ジャズ");  // the rule shown
  Type("LabeledEdit1", "rock");
  Type("Edit1", "ロック");
  QTest::mouseClick(Child<QPushButton>("BitBtn2"), Qt::LeftButton);
  ASSERT_EQ(rules_.Count(), 1);
  EXPECT_EQ(rules_.Rule(0).EventName, "rock");
  EXPECT_EQ(Cp932ToUtf8(rules_.Rule(0).Substr), "ロック");
  EXPECT_EQ(List()->item(0)->text(), "rock");
  EXPECT_EQ(List()->currentRow(), 0);

  // Delete in a text field deletes a character, not the rule.
  QLineEdit* name = Child<QLineEdit>("LabeledEdit1");
  name->setFocus();
  name->setCursorPosition(0);
  QTest::keyClick(name, Qt::Key_Delete);
  EXPECT_EQ(name->text(), "ock");
  EXPECT_EQ(rules_.Count(), 1);
  Type("LabeledEdit1", "rock");

  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(rules_.Count(), 0);
  EXPECT_EQ(List()->count(), 0);
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(Child<QLineEdit>("LabeledEdit1")->text(), "rock");  // kept for 追加
  QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
  EXPECT_EQ(rules_.Count(), 1);

  // Delete with nothing selected: nothing happens, the editor stays open.
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(rules_.Count(), 1);
  EXPECT_TRUE(dialog_->isVisible());
}

// A rule with every field set, so that a control showing it cannot pass for empty.
TEventClass FullRule(const char* name) {
  TEventClass rule;
  rule.EventName = Utf8ToCp932(name);
  rule.From = "NAM";
  rule.Substr = Utf8ToCp932("ジャズ");
  rule.UseRegExp = rule.ShowBalloon = rule.TaskBarFlash = rule.Sound = true;
  rule.SoundFile = "/tmp/a.wav";
  rule.LineColoring = rule.LineDisable = rule.Recording = true;
  rule.LineBGColor = 0x123456;
  rule.LineFGColor = 0x654321;
  rule.RecordTo = "/tmp/rec";
  return rule;
}

// Escape closes as 完了 does, from the list with a rule selected as from a text field: no
// rule goes, and the list is repainted.
TEST_F(EventDlgTest, EscapeClosesAsDoneDoesAndKeepsEveryRule) {
  rules_.Assign({FullRule("一"), FullRule("二")});
  for (const char* focus : {"EventContainer", "LabeledEdit1", "CheckBox4"}) {
    Open();
    Select(1);
    const int repaints = repaints_;
    QWidget* widget = Child<QWidget>(focus);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Escape);
    EXPECT_FALSE(dialog_->isVisible()) << focus;
    EXPECT_EQ(dialog_->result(), QDialog::Accepted) << focus;
    EXPECT_EQ(repaints_, repaints + 1) << focus;
    ASSERT_EQ(rules_.Count(), 2) << focus;
    EXPECT_EQ(rules_.Rule(1), FullRule("二")) << focus;
    // Open again: the rules are all there.
    dialog_->show();
    EXPECT_EQ(List()->count(), 2) << focus;
    Close();
  }
}

TEST_F(EventDlgTest, FirstOpeningShowsNoRuleAndSelectsNothing) {
  rules_.Assign({FullRule("一"), FullRule("二")});
  TEventDlg& dialog = Open();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  List()->setFocus(Qt::TabFocusReason);  // as Tab brings a keyboard user there
  ASSERT_TRUE(List()->hasFocus());
  EXPECT_TRUE(List()->selectedItems().isEmpty());
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_EQ(Child<TColorDropDown>("AdvColorSelector1")->SelectedColor(), 0xFFFFFF);
  EXPECT_EQ(Child<TColorDropDown>("AdvTextColorSelector1")->SelectedColor(), 0);

  // Nothing is selected: 置換 and 削除 leave the rules alone, 追加 asks for a name.
  QTest::mouseClick(Child<QPushButton>("BitBtn2"), Qt::LeftButton);
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(AnswerMessageBox([&] {
              QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
            }).second,
            "イベント名を入力してください。");
  ASSERT_EQ(rules_.Count(), 2);
  EXPECT_EQ(rules_.Rule(0), FullRule("一"));
  EXPECT_EQ(rules_.Rule(1), FullRule("二"));

  // The first arrow key selects the first entry and shows it.
  QTest::keyClick(List(), Qt::Key_Down);
  ASSERT_EQ(List()->selectedItems().size(), 1);
  EXPECT_EQ(List()->row(List()->selectedItems().first()), 0);
  EXPECT_EQ(Child<QLineEdit>("LabeledEdit1")->text(), "一");
  QTest::keyClick(List(), Qt::Key_Down);
  EXPECT_EQ(Child<QLineEdit>("LabeledEdit1")->text(), "二");
  EXPECT_TRUE(Child<QCheckBox>("CheckBox6")->isChecked());
}

TEST_F(EventDlgTest, ClickingTheSelectedEntryAgainLoadsItAgain) {
  rules_.Assign({FullRule("一"), FullRule("二")});
  Open();
  Select(1);
  EXPECT_EQ(Child<QLineEdit>("LabeledEdit1")->text(), "二");
  Type("LabeledEdit1", "編集中");
  Child<QCheckBox>("CheckBox2")->setChecked(false);
  Select(1);
  EXPECT_EQ(Child<QLineEdit>("LabeledEdit1")->text(), "二");
  EXPECT_TRUE(Child<QCheckBox>("CheckBox2")->isChecked());
  EXPECT_EQ(rules_.Rule(1), FullRule("二"));
}

TEST_F(EventDlgTest, ATypedFieldIsNotAddedToTheFieldList) {
  Open();
  Type("LabeledEdit1", "dj");
  QComboBox* combo = Child<QComboBox>("ComboBox1");
  combo->setFocus();
  QTest::keyClicks(combo, "DJ");
  QTest::keyClick(combo, Qt::Key_Return);  // Enter is 追加's, as in the name box
  EXPECT_EQ(combo->count(), 16);
  EXPECT_EQ(combo->findText("DJ"), -1);
  EXPECT_EQ(combo->currentText(), "DJ");
  ASSERT_EQ(rules_.Count(), 1);
  EXPECT_EQ(rules_.Rule(0).From, "DJ");
}

TEST_F(EventDlgTest, EmptyNameGivesTheMessageAndChangesNothing) {
  Open();
  const auto [title, text] =
      AnswerMessageBox([&] { QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton); });
  EXPECT_EQ(title, "エラー");
  EXPECT_EQ(text, "イベント名を入力してください。");
  EXPECT_EQ(rules_.Count(), 0);

  Type("LabeledEdit1", "a");
  QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
  Select(0);
  Type("LabeledEdit1", "");
  const auto replaced =
      AnswerMessageBox([&] { QTest::mouseClick(Child<QPushButton>("BitBtn2"), Qt::LeftButton); });
  EXPECT_EQ(replaced.second, "イベント名を入力してください。");
  EXPECT_EQ(rules_.Rule(0).EventName, "a");

  // A name of blanks only is a name.
  Type("LabeledEdit1", "  ");
  QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
  ASSERT_EQ(rules_.Count(), 2);
  EXPECT_EQ(rules_.Rule(1).EventName, "  ");
}

TEST_F(EventDlgTest, ColourSelectors) {
  Open();
  auto* text_colour = Child<QToolButton>("AdvTextColorSelector1");
  auto* background = Child<QToolButton>("AdvColorSelector1");
  QLabel* sample = Child<QLabel>("Panel1");
  const QColor face = sample->palette().color(QPalette::Window);

  // A palette colour: #993300 is stored as 0x003399.
  QTest::mouseClick(text_colour, Qt::LeftButton);
  auto* brown = text_colour->findChild<QToolButton*>("Palette1");
  ASSERT_NE(brown, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(brown->window()));
  QTest::mouseClick(brown, Qt::LeftButton);
  EXPECT_FALSE(brown->window()->isVisible());
  EXPECT_EQ(sample->palette().color(QPalette::WindowText), QColor(0x99, 0x33, 0x00));
  EXPECT_EQ(sample->palette().color(QPalette::Window), face);  // unchanged until picked

  // The spectrum: the colour under the pointer.
  QTest::mouseClick(background, Qt::LeftButton);
  auto* spectrum = background->findChild<TColorSpectrum*>("Spectrum");
  ASSERT_NE(spectrum, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(spectrum->window()));
  const QPoint point(5, spectrum->height() / 2);
  QTest::mouseClick(spectrum, Qt::LeftButton, {}, point);
  EXPECT_EQ(sample->palette().color(QPalette::Window), spectrum->ColorAt(point));

  Type("LabeledEdit1", "c");
  QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
  EXPECT_EQ(rules_.Rule(0).LineFGColor, 0x003399);
  EXPECT_EQ(RuleColor(rules_.Rule(0).LineBGColor), spectrum->ColorAt(point));

  // デフォルト stores black.
  QTest::mouseClick(text_colour, Qt::LeftButton);
  auto* default_button = text_colour->findChild<QPushButton*>("DefaultColor");
  ASSERT_NE(default_button, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(default_button->window()));
  QTest::mouseClick(default_button, Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
  EXPECT_EQ(rules_.Rule(1).LineFGColor, 0);
}

TEST_F(EventDlgTest, PreviewFollowsTheTypingAndLeavesTheRulesAlone) {
  Open();
  Child<QComboBox>("ComboBox1")->setEditText("NAM");
  Type("Edit1", "ジャズ");
  EXPECT_EQ(Preview(), "一致する番組: 2（ジャズ1、ジャズ2）");
  QTest::mouseClick(Child<QCheckBox>("CheckBox1"), Qt::LeftButton);  // as a pattern
  Type("Edit1", "^(ロ|ジャズ1)");
  EXPECT_EQ(Preview(), "一致する番組: 2（ジャズ1、ロック）");
  Type("Edit1", "[ロ");
  EXPECT_TRUE(Preview().startsWith("パターンの誤り: ")) << Preview().toStdString();
  EXPECT_TRUE(Preview().endsWith("（位置 3）")) << Preview().toStdString();
  // The position counts characters as the field does, not the pattern's CP932 bytes.
  const struct {
    const char* pattern;
    const char* position;
  } errors[] = {{"ジャズ[ロ", "（位置 6）"}, {"[ん-ぁ]", "（位置 5）"}, {"ab\\", "（位置 4）"}};
  for (const auto& error : errors) {
    Type("Edit1", QString::fromUtf8(error.pattern));
    EXPECT_TRUE(Preview().endsWith(QString::fromUtf8(error.position)))
        << error.pattern << ": " << Preview().toStdString();
  }
  Child<QComboBox>("ComboBox1")->setEditText("GNL");
  Type("Edit1", "z+");
  EXPECT_EQ(Preview(), "一致する番組: 3（ジャズ1、ジャズ2、ロック）");
  EXPECT_EQ(rules_.Count(), 0);
}

TEST_F(EventDlgTest, ShowsTheRulesAsGivenAndRepaintsOnClose) {
  TEventClass loaded;
  loaded.EventName = Utf8ToCp932("読み込み");
  loaded.LineBG = 15;
  rules_.Assign({loaded});
  Open();
  ASSERT_EQ(List()->count(), 1);
  EXPECT_EQ(List()->item(0)->text(), "読み込み");
  Type("LabeledEdit1", "new");
  QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>("BitBtn4"), Qt::LeftButton);  // 完了
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(repaints_, 1);
  dialog_->show();
  dialog_->close();  // the close box
  EXPECT_EQ(repaints_, 2);
  Close();
  const std::vector<TEventClass> kept = rules_.Rules();  // the live list, never a file
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], loaded);
  EXPECT_EQ(kept[1].EventName, "new");
  EXPECT_EQ(kept[1].LineBG, -1);
  EXPECT_FALSE(std::filesystem::exists(EventsFileName(folder_.Path())));
}

TEST_F(EventDlgTest, SoundFileDialog) {
  Open();
  const std::filesystem::path sound = folder_.Path() / "鳴る.wav";
  testing::WriteFile(sound, "RIFF");
  auto* button = Child<QPushButton>("Button3");
  QStringList filters;
  EXPECT_TRUE(WhileModal<QFileDialog>([&] { button->click(); }, [&](QFileDialog& dialog) {
    filters = dialog.nameFilters();
    EXPECT_EQ(dialog.selectedNameFilter(), filters.value(0));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    // Typed into the dialog's name field, as a user may; then its own Open checks.
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(sound.string()));
    QMetaObject::invokeMethod(&dialog, "accept");
  }));
  // Each pattern list once, as the filter box shows it.
  EXPECT_EQ(filters, QStringList({"All Files (*.wav *.mp3 *.wma)", "Wave Files (*.wav)",
                                  "MPEG Audio Layer-3 (*.mp3)", "Windows Media Audio (*.wma)"}));
  EXPECT_EQ(Child<QLineEdit>("Edit3")->text().toStdString(), sound.string());
  // Cancelling changes nothing.
  EXPECT_TRUE(WhileModal<QFileDialog>([&] { button->click(); }, [](QFileDialog& d) { d.reject(); }));
  EXPECT_EQ(Child<QLineEdit>("Edit3")->text().toStdString(), sound.string());
}

TEST_F(EventDlgTest, FolderPickerStartsAtTheCurrentFolderThenTheLastChoice) {
  const QString start = QDir::currentPath();
  Open();
  const std::filesystem::path chosen = folder_.Path() / "録音";
  std::filesystem::create_directory(chosen);
  auto* button = Child<QPushButton>("Button2");
  QString opened_at;
  EXPECT_TRUE(WhileModal<QFileDialog>([&] { button->click(); }, [&](QFileDialog& dialog) {
    opened_at = dialog.directory().absolutePath();
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    dialog.setDirectory(QString::fromStdString(chosen.string()));  // went into it
    QMetaObject::invokeMethod(&dialog, "accept");
  }));
  EXPECT_EQ(opened_at, start);
  EXPECT_EQ(Child<QLineEdit>("Edit2")->text().toStdString(), chosen.string());

  Type("Edit2", "typed elsewhere");  // not where the picker starts
  EXPECT_TRUE(WhileModal<QFileDialog>([&] { button->click(); }, [&](QFileDialog& dialog) {
    opened_at = dialog.directory().absolutePath();
    dialog.reject();
  }));
  EXPECT_EQ(opened_at.toStdString(), chosen.string());
  EXPECT_EQ(Child<QLineEdit>("Edit2")->text(), "typed elsewhere");

  std::filesystem::remove(chosen);  // gone: the current folder again
  EXPECT_TRUE(WhileModal<QFileDialog>([&] { button->click(); }, [&](QFileDialog& dialog) {
    opened_at = dialog.directory().absolutePath();
    dialog.reject();
  }));
  EXPECT_EQ(opened_at, start);
}

TEST_F(EventDlgTest, PreviewWaitsOutAMerge) {
  Open();
  Child<QComboBox>("ComboBox1")->setEditText("NAM");
  Type("Edit1", "ロ");
  EXPECT_EQ(Preview(), "一致する番組: 1（ロック）");
  fixtures::BusyTable merge(table_);
  Type("Edit1", "ジャズ");
  EXPECT_EQ(Preview(), "一致する番組: 1（ロック）");  // the table was busy: kept
  merge.Release();
  // The next tick of the preview's timer (every second) counts again.
  QTRY_COMPARE_WITH_TIMEOUT(Preview(), QString("一致する番組: 2（ジャズ1、ジャズ2）"), 5000);
}

// --- the colour selectors from the keyboard

class EventDlgKeysTest : public EventDlgTest {
 protected:
  void OpenActive() {
    Open();
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
  }
};

TEST_F(EventDlgKeysTest, TheTextColourSelectorWorksWithArrowsReturnAndSpace) {
  OpenActive();
  auto* selector = Child<TColorDropDown>("AdvTextColorSelector1");
  QSignalSpy picked(selector, &TColorDropDown::Select);
  struct Case {
    Qt::Key opener;
    std::vector<Qt::Key> keys;  // in the drop-down, the last one picks or closes
    int picks;
    std::int32_t color;  // 0x00BBGGRR
  } const cases[] = {
      {Qt::Key_Return, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}, 1, 0x003399},  // #993300
      {Qt::Key_Space, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}, 1, 0x0000FF},
      {Qt::Key_Down, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Return}, 1, 0},
      {Qt::Key_Return, {Qt::Key_Up, Qt::Key_Left, Qt::Key_Return}, 1, 0},  // デフォルト stays
      // Down past the last row reaches その他..., Up comes back to the same column.
      {Qt::Key_Return, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                        Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, 1, 0x99CCFF},  // #FFCC99
      {Qt::Key_Return, std::vector<Qt::Key>(40, Qt::Key_Right), 0, 0},
      {Qt::Key_Return, {Qt::Key_Right, Qt::Key_Escape}, 0, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    selector->SetSelectedColor(0);
    picked.clear();
    selector->setFocus(Qt::TabFocusReason);
    Press(c.opener);
    QWidget* drop_down = selector->findChild<QPushButton*>("DefaultColor")->window();
    ASSERT_TRUE(drop_down->isVisible()) << i;
    EXPECT_EQ(FocusName(), "DefaultColor") << i;  // the colour it shows
    for (Qt::Key key : c.keys) Press(key);
    if (c.keys.size() == 40) {  // the last colour, and no further
      EXPECT_EQ(FocusName(), "Palette39");
      Press(Qt::Key_Right);
      EXPECT_EQ(FocusName(), "OtherColor");
      Press(Qt::Key_Right);
      EXPECT_EQ(FocusName(), "OtherColor");
      Press(Qt::Key_Escape);
    }
    EXPECT_EQ(picked.count(), c.picks) << i;
    EXPECT_EQ(selector->SelectedColor(), c.color) << i;
    EXPECT_FALSE(drop_down->isVisible()) << i;
    EXPECT_EQ(FocusName(), "AdvTextColorSelector1") << i;  // back on the selector
  }
  // Opened again, the focus stands on the colour shown.
  selector->SetSelectedColor(0x003399);
  Press(Qt::Key_Return);
  EXPECT_EQ(FocusName(), "Palette1");
  Press(Qt::Key_Escape);
}

TEST_F(EventDlgKeysTest, TheSpectrumWorksWithArrowsReturnAndSpace) {
  OpenActive();
  auto* selector = Child<TColorDropDown>("AdvColorSelector1");
  auto* spectrum = selector->findChild<TColorSpectrum*>("Spectrum");
  ASSERT_NE(spectrum, nullptr);
  QSignalSpy picked(selector, &TColorDropDown::Select);
  selector->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Return);
  ASSERT_TRUE(spectrum->isVisible());
  EXPECT_EQ(FocusName(), "Spectrum");
  EXPECT_EQ(spectrum->Cursor(), QPoint(0, 0));  // white, the colour shown, is at the top
  Press(Qt::Key_Left);  // no further than the edge
  Press(Qt::Key_Up);
  EXPECT_EQ(spectrum->Cursor(), QPoint(0, 0));
  for (int i = 0; i < 10; ++i) Press(Qt::Key_Down);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  const QPoint at(2 * TColorSpectrum::kArrowStep + 1, 10 * TColorSpectrum::kArrowStep);
  EXPECT_EQ(spectrum->Cursor(), at);
  EXPECT_EQ(spectrum->accessibleDescription(), spectrum->ColorAt(at).name(QColor::HexRgb).toUpper());
  Press(Qt::Key_Return);
  EXPECT_EQ(picked.count(), 1);
  EXPECT_EQ(RuleColor(selector->SelectedColor()), spectrum->ColorAt(at));
  EXPECT_FALSE(spectrum->isVisible());
  EXPECT_EQ(FocusName(), "AdvColorSelector1");
  EXPECT_EQ(Child<QLabel>("Panel1")->palette().color(QPalette::Window), spectrum->ColorAt(at));

  // Space opens it on the colour shown, and picks; Escape closes it and picks nothing.
  Press(Qt::Key_Space);
  ASSERT_TRUE(spectrum->isVisible());
  EXPECT_EQ(spectrum->ColorAt(spectrum->Cursor()), spectrum->ColorAt(at));
  Press(Qt::Key_Up);
  const QColor above = spectrum->ColorAt(spectrum->Cursor());
  Press(Qt::Key_Space);
  EXPECT_EQ(picked.count(), 2);
  EXPECT_EQ(RuleColor(selector->SelectedColor()), above);
  Press(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(spectrum->isVisible());
  Press(Qt::Key_Right);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(spectrum->isVisible());
  EXPECT_TRUE(dialog_->isVisible());  // the Escape closed the drop-down alone
  EXPECT_EQ(picked.count(), 2);
  EXPECT_EQ(RuleColor(selector->SelectedColor()), above);
}

}  // namespace
}  // namespace tavimo
