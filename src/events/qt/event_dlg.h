// SPDX-License-Identifier: GPL-3.0-or-later
// TEventDlg ("イベント編集"): the modal editor of the rule list. Every add, replace and
// delete acts on the live list at once (Events.ini is the session's); Escape closes as 完了
// does and the Delete key in the list deletes. Beyond the list's
// fields it previews the rule as typed: how many stations on the air match it, or its
// pattern's error.
// Tested by tests/events/qt/event_dlg_test.cpp.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "directory/station_table.h"
#include "events/event_list.h"
#include "events/rule_matcher.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavimo {

class TAdvColorSelector;
class TAdvTextColorSelector;

class TEventDlg : public QDialog {
  Q_OBJECT
 public:
  // Shows the rules of `rules` as they are when it is created. `repaint_list` repaints the
  // station list when the editor closes.
  TEventDlg(TEventList& rules, const TStationTable& table, std::function<void()> repaint_list,
            QWidget* parent = nullptr);

  void done(int result) override;  // FormClose, by 完了, the close box or Alt+F4

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Escape closes as 完了 does
  bool eventFilter(QObject* watched, QEvent* event) override;  // Delete in the list deletes
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  void EventToControls(const TEventClass& rule);
  void ControlsToEvent(TEventClass& rule) const;
  int SelectedIndex() const;  // -1 when no entry is selected
  bool CheckName();           // the message box when the name is empty

  void EventContainerClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void Button3Click();
  void Button2Click();
  void AdvColorSelector1Select();
  void AdvTextColorSelector1Select();
  void UpdatePreview();

  TEventList& rules_;
  const TStationTable& table_;
  std::function<void()> repaint_list_;
  QString folder_dialog_folder_;  // where the folder picker starts

  QListWidget* EventContainer;
  QLineEdit* LabeledEdit1;
  QGroupBox* GroupBox1;
  QComboBox* ComboBox1;
  QLineEdit* Edit1;
  QCheckBox* CheckBox1;
  QLabel* PreviewLabel;
  QGroupBox* GroupBox2;
  QGroupBox* GroupBox3;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox7;
  QLineEdit* Edit3;
  QPushButton* Button3;
  QCheckBox* CheckBox4;
  TAdvColorSelector* AdvColorSelector1;
  TAdvTextColorSelector* AdvTextColorSelector1;
  QLabel* Panel1;
  QCheckBox* CheckBox5;
  QCheckBox* CheckBox6;
  QLineEdit* Edit2;
  QPushButton* Button2;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QPushButton* BitBtn4;
  QTimer preview_timer_;  // a preview skipped during a merge, and the stations changing
  TEventClass preview_rule_;  // the condition preview_condition_ was compiled from
  std::unique_ptr<TRuleMatcher> preview_condition_;
};

}  // namespace tavimo
