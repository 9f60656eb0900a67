// SPDX-License-Identifier: GPL-3.0-or-later
// The event editor: its controls, the copies between controls and rules, and its handlers.
#include "events/qt/event_dlg.h"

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
#include <QStyle>
#include <algorithm>

#include "events/qt/color_selectors.h"
#include "events/rule_color.h"
#include "events/rule_preview.h"
#include "text/cp932.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

constexpr int kPreviewNames = 3;
constexpr int kPreviewIntervalMs = 1000;

QString FromCp932(std::string_view text) { return QString::fromStdU16String(Cp932ToUtf16(text)); }
std::string ToCp932(const QString& text) { return Utf16ToCp932(text.toStdU16String()); }

// The 1-based character position (as the edit field counts) of a 1-based byte position in
// the CP932 pattern; a position past the end stays one past the last character.
int CharacterPosition(std::string_view pattern, int byte_position) {
  const std::size_t end =
      std::min(pattern.size(), static_cast<std::size_t>(std::max(byte_position - 1, 0)));
  int characters = 0;
  for (std::size_t pos = 0; pos < end; pos += CharLength(pattern, pos)) ++characters;
  return characters + 1;
}

QLabel* AddLabel(const char* text, QWidget* parent, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QCheckBox* AddCheckBox(const char* name, const char* text, QWidget* parent, int x, int y) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->move(x, y);
  box->adjustSize();
  return box;
}

}  // namespace

TEventDlg::TEventDlg(TEventList& rules, const TStationTable& table,
                     std::function<void()> repaint_list, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      rules_(rules),
      table_(table),
      repaint_list_(std::move(repaint_list)),
      folder_dialog_folder_(QDir::currentPath()) {
  setObjectName("EventDlg");
  setWindowTitle("イベント編集");
  QFont font("IPAPGothic");
  font.setPixelSize(12);
  setFont(font);
  setFixedSize(513, 552);
  CreateControls();
  ConnectHandlers();

  for (const std::string& name : rules_.Names()) EventContainer->addItem(FromCp932(name));
  // No current entry either: focus would otherwise make the first one current without
  // selecting it, and the first arrow key would then skip it.
  EventContainer->setCurrentIndex(QModelIndex());
  UpdatePreview();
}

void TEventDlg::CreateControls() {
  EventContainer = new QListWidget(this);
  EventContainer->setObjectName("EventContainer");
  EventContainer->setGeometry(0, 0, 161, 552);

  AddLabel("イベント名:", this, 168, 6);
  LabeledEdit1 = new QLineEdit(this);
  LabeledEdit1->setObjectName("LabeledEdit1");
  LabeledEdit1->setAccessibleName("イベント名:");
  LabeledEdit1->setGeometry(168, 22, 337, 21);

  GroupBox1 = new QGroupBox("条件", this);
  // Named explicitly: a box inside another would otherwise be read with the outer title.
  GroupBox1->setAccessibleName("条件");
  GroupBox1->setGeometry(168, 50, 337, 118);
  ComboBox1 = new QComboBox(GroupBox1);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);  // a typed field stays out of the list
  ComboBox1->addItems({"TIMS", "SRV", "PRT", "MNT", "TYPE", "NAM", "GNL", "DESC", "SONG", "URL",
                       "CLN", "CLNS", "MAX", "BIT", "SMPL", "CHS"});
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setEditText(QString());
  ComboBox1->setGeometry(8, 20, 81, 21);
  AddLabel("に", GroupBox1, 93, 23);
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(110, 20, 170, 21);
  AddLabel("を含む", GroupBox1, 285, 23);
  CheckBox1 = AddCheckBox("CheckBox1", "正規表現", GroupBox1, 8, 46);
  PreviewLabel = new QLabel(GroupBox1);
  PreviewLabel->setObjectName("PreviewLabel");
  PreviewLabel->setGeometry(8, 68, 321, 44);
  PreviewLabel->setWordWrap(true);
  PreviewLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PreviewLabel->setTextFormat(Qt::PlainText);

  GroupBox2 = new QGroupBox("イベント", this);
  GroupBox2->setAccessibleName("イベント");
  GroupBox2->setGeometry(168, 174, 337, 336);
  GroupBox3 = new QGroupBox("新着", GroupBox2);
  GroupBox3->setAccessibleName("新着");
  GroupBox3->setGeometry(8, 18, 321, 112);
  CheckBox2 = AddCheckBox("CheckBox2", "バルーンメッセージ", GroupBox3, 8, 18);
  CheckBox3 = AddCheckBox("CheckBox3", "タスクバー点滅", GroupBox3, 8, 40);
  CheckBox7 = AddCheckBox("CheckBox7", "サウンドを鳴らす", GroupBox3, 8, 62);
  Edit3 = new QLineEdit(GroupBox3);
  Edit3->setObjectName("Edit3");
  Edit3->setAccessibleName("サウンドファイル");
  Edit3->setGeometry(24, 84, 261, 21);
  Button3 = new QPushButton("...", GroupBox3);
  Button3->setObjectName("Button3");
  Button3->setAutoDefault(false);
  Button3->setGeometry(289, 84, 24, 21);

  CheckBox4 = AddCheckBox("CheckBox4", "行色付け", GroupBox2, 8, 138);
  AddLabel("背景色", GroupBox2, 24, 162);
  AdvColorSelector1 = new TAdvColorSelector(GroupBox2);
  AdvColorSelector1->setObjectName("AdvColorSelector1");
  AdvColorSelector1->setAccessibleName("背景色");
  AdvColorSelector1->setGeometry(24, 178, 81, 23);
  AddLabel("文字色", GroupBox2, 113, 162);
  AdvTextColorSelector1 = new TAdvTextColorSelector(GroupBox2);
  AdvTextColorSelector1->setObjectName("AdvTextColorSelector1");
  AdvTextColorSelector1->setAccessibleName("文字色");
  AdvTextColorSelector1->setGeometry(113, 178, 81, 23);
  Panel1 = new QLabel("サンプルテキスト", GroupBox2);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setAutoFillBackground(true);
  Panel1->setGeometry(204, 162, 125, 39);

  CheckBox5 = AddCheckBox("CheckBox5", "行を見せない（簡易抹殺）", GroupBox2, 8, 214);
  CheckBox6 = AddCheckBox("CheckBox6", "自動録音", GroupBox2, 8, 244);
  Edit2 = new QLineEdit(GroupBox2);
  Edit2->setObjectName("Edit2");
  Edit2->setAccessibleName("録音フォルダ");
  Edit2->setGeometry(24, 266, 261, 21);
  Button2 = new QPushButton("...", GroupBox2);
  Button2->setObjectName("Button2");
  Button2->setAutoDefault(false);
  Button2->setGeometry(289, 266, 24, 21);

  const struct {
    QPushButton*& button;
    const char* name;
    const char* text;
    QStyle::StandardPixmap glyph;
  } buttons[] = {
      {BitBtn1, "BitBtn1", "追加", QStyle::SP_FileDialogNewFolder},
      {BitBtn2, "BitBtn2", "置換", QStyle::SP_BrowserReload},
      {BitBtn3, "BitBtn3", "削除", QStyle::SP_TrashIcon},
      {BitBtn4, "BitBtn4", "完了", QStyle::SP_DialogApplyButton},
  };
  for (int i = 0; i < 4; ++i) {
    buttons[i].button =
        new QPushButton(style()->standardIcon(buttons[i].glyph), buttons[i].text, this);
    buttons[i].button->setObjectName(buttons[i].name);
    buttons[i].button->setGeometry(168 + i * 86, 520, 80, 25);
  }
  BitBtn1->setDefault(true);
}

void TEventDlg::ConnectHandlers() {
  // A changed selection, and a click on the selected entry, which loads it again.
  connect(EventContainer, &QListWidget::itemSelectionChanged, this,
          &TEventDlg::EventContainerClick);
  connect(EventContainer, &QListWidget::itemClicked, this, &TEventDlg::EventContainerClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TEventDlg::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TEventDlg::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TEventDlg::BitBtn3Click);
  EventContainer->installEventFilter(this);  // its Delete key
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button3, &QPushButton::clicked, this, &TEventDlg::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TEventDlg::Button2Click);
  connect(AdvColorSelector1, &TColorDropDown::Select, this, &TEventDlg::AdvColorSelector1Select);
  connect(AdvTextColorSelector1, &TColorDropDown::Select, this,
          &TEventDlg::AdvTextColorSelector1Select);
  connect(Edit1, &QLineEdit::textChanged, this, &TEventDlg::UpdatePreview);
  connect(ComboBox1, &QComboBox::currentTextChanged, this, &TEventDlg::UpdatePreview);
  connect(CheckBox1, &QCheckBox::toggled, this, &TEventDlg::UpdatePreview);
  preview_timer_.setInterval(kPreviewIntervalMs);
  connect(&preview_timer_, &QTimer::timeout, this, &TEventDlg::UpdatePreview);
}

void TEventDlg::EventToControls(const TEventClass& rule) {
  LabeledEdit1->setText(FromCp932(rule.EventName));
  ComboBox1->setEditText(FromCp932(rule.From));
  Edit1->setText(FromCp932(rule.Substr));
  CheckBox1->setChecked(rule.UseRegExp);
  CheckBox2->setChecked(rule.ShowBalloon);
  CheckBox3->setChecked(rule.TaskBarFlash);
  CheckBox7->setChecked(rule.Sound);
  Edit3->setText(FromCp932(rule.SoundFile));
  CheckBox4->setChecked(rule.LineColoring);
  AdvColorSelector1->SetSelectedColor(rule.LineBGColor);
  AdvTextColorSelector1->SetSelectedColor(rule.LineFGColor);
  CheckBox5->setChecked(rule.LineDisable);
  CheckBox6->setChecked(rule.Recording);
  Edit2->setText(FromCp932(rule.RecordTo));
  AdvColorSelector1Select();
  AdvTextColorSelector1Select();
}

void TEventDlg::ControlsToEvent(TEventClass& rule) const {
  rule.EventName = ToCp932(LabeledEdit1->text());
  rule.From = ToCp932(ComboBox1->currentText());
  rule.Substr = ToCp932(Edit1->text());
  rule.UseRegExp = CheckBox1->isChecked();
  rule.ShowBalloon = CheckBox2->isChecked();
  rule.TaskBarFlash = CheckBox3->isChecked();
  rule.Sound = CheckBox7->isChecked();
  rule.SoundFile = ToCp932(Edit3->text());
  rule.LineColoring = CheckBox4->isChecked();
  rule.LineBGColor = AdvColorSelector1->SelectedColor();
  rule.LineFGColor = AdvTextColorSelector1->SelectedColor();
  rule.LineBG = -1;
  rule.LineFG = -1;
  rule.LineDisable = CheckBox5->isChecked();
  rule.Recording = CheckBox6->isChecked();
  rule.RecordTo = ToCp932(Edit2->text());
}

int TEventDlg::SelectedIndex() const {
  const QList<QListWidgetItem*> selected = EventContainer->selectedItems();
  return selected.isEmpty() ? -1 : EventContainer->row(selected.first());
}

bool TEventDlg::CheckName() {
  if (!LabeledEdit1->text().isEmpty()) return true;
  QMessageBox::information(this, "エラー", "イベント名を入力してください。");
  return false;
}

void TEventDlg::EventContainerClick() {
  // The current entry alone is not a choice: only a selected one is shown.
  const int row = SelectedIndex();
  if (row >= 0 && row < rules_.Count()) EventToControls(rules_.Rule(row));
}

void TEventDlg::BitBtn1Click() {
  if (!CheckName()) return;
  TEventClass rule;
  ControlsToEvent(rule);
  rules_.Add(rule);
  EventContainer->addItem(FromCp932(rule.EventName));
}

void TEventDlg::BitBtn2Click() {
  const int row = SelectedIndex();
  if (row < 0) return;
  if (!CheckName()) return;
  TEventClass rule;
  ControlsToEvent(rule);
  rules_.Replace(row, rule);
  EventContainer->item(row)->setText(FromCp932(rule.EventName));
}

void TEventDlg::BitBtn3Click() {
  const int row = SelectedIndex();
  if (row < 0) return;
  rules_.Delete(row);
  // The controls keep the deleted rule's values: no other entry is shown.
  const QSignalBlocker blocker(EventContainer);
  delete EventContainer->takeItem(row);
  EventContainer->setCurrentRow(-1);
  EventContainer->clearSelection();
}

void TEventDlg::Button3Click() {
  QFileDialog dialog(this);
  dialog.setObjectName("OpenDialog1");
  // Qt's own dialog: on the accessibility bus and in the program's language, whatever the
  // desktop would offer.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Qt shows a filter as written and takes its patterns from the last parentheses.
  dialog.setNameFilters({"All Files (*.wav *.mp3 *.wma)", "Wave Files (*.wav)",
                         "MPEG Audio Layer-3 (*.mp3)", "Windows Media Audio (*.wma)"});
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    Edit3->setText(
        QDir::toNativeSeparators(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath()));
}

void TEventDlg::Button2Click() {
  if (!QDir(folder_dialog_folder_).exists()) folder_dialog_folder_ = QDir::currentPath();
  QFileDialog dialog(this);
  dialog.setObjectName("FolderDialog1");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowTitle(QString());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setDirectory(folder_dialog_folder_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString folder = dialog.selectedFiles().first();
  if (!QFileInfo(folder).isDir()) return;
  folder_dialog_folder_ = folder;
  Edit2->setText(folder);
}

void TEventDlg::AdvColorSelector1Select() {
  QPalette palette = Panel1->palette();
  palette.setColor(QPalette::Window, RuleColor(AdvColorSelector1->SelectedColor()));
  Panel1->setPalette(palette);
  Panel1->update();
}

void TEventDlg::AdvTextColorSelector1Select() {
  QPalette palette = Panel1->palette();
  palette.setColor(QPalette::WindowText, RuleColor(AdvTextColorSelector1->SelectedColor()));
  Panel1->setPalette(palette);
  Panel1->update();
}

void TEventDlg::UpdatePreview() {
  TEventClass rule;
  ControlsToEvent(rule);
  // Compiled again only when the condition changed, not at every tick.
  if (!preview_condition_ || rule.From != preview_rule_.From ||
      rule.Substr != preview_rule_.Substr || rule.UseRegExp != preview_rule_.UseRegExp) {
    preview_condition_ = std::make_unique<TRuleMatcher>(rule);
    preview_rule_ = rule;
  }
  const TRulePreview preview = PreviewRule(*preview_condition_, table_, kPreviewNames);
  if (preview.Busy) return;  // a merge is running; the next tick tries again
  if (preview.Failed) {
    PreviewLabel->setText(QString("パターンの誤り: %1（位置 %2）")
                              .arg(FromCp932(preview.ErrorMessage))
                              .arg(CharacterPosition(rule.Substr, preview.ErrorPosition)));
    return;
  }
  QString text = QString("一致する番組: %1").arg(preview.Count);
  if (!preview.Names.empty()) {
    QStringList names;
    for (const std::string& name : preview.Names) names << FromCp932(name);
    text += "（" + names.join("、") + (preview.Count > kPreviewNames ? "、…）" : "）");
  }
  PreviewLabel->setText(text);
}

void TEventDlg::keyPressEvent(QKeyEvent* event) {
  // Escape closes as 完了 does: nothing is undone, and no rule is lost by it (deleting on
  // Escape, as a cancel button would, threw away a rule without asking).
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    BitBtn4->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TEventDlg::eventFilter(QObject* watched, QEvent* event) {
  // Delete in the list only: in a text field it deletes characters, elsewhere it would
  // surprise.
  if (watched == EventContainer && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      BitBtn3->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TEventDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  UpdatePreview();
  preview_timer_.start();
}

void TEventDlg::hideEvent(QHideEvent* event) {
  preview_timer_.stop();
  QDialog::hideEvent(event);
}

void TEventDlg::done(int result) {
  QDialog::done(result);
  if (repaint_list_) repaint_list_();
}

}  // namespace tavimo
