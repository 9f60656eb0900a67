// SPDX-License-Identifier: GPL-3.0-or-later
// TCopySelectDlg ("コピー"): the modal dialog that copies one field of the selected station.
// The combo takes a field name picked or typed (letter case ignored), the edit shows that
// field's value, OK puts the value on the clipboard, also when it is empty.
// Tested by tests/app/window/copy_test.cpp.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavimo {

class TCopySelectDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TCopySelectDlg(QWidget* parent = nullptr);

  // The copy of the station's Fields that the dialog reads until the next one.
  void SetFieldList(std::vector<std::string> fields) { FieldList = std::move(fields); }

  void ComboBox1Change();
  void Button1Click();  // OK

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow: NAM at once

 private:
  std::vector<std::string> FieldList;
  std::string value_;  // the shown value, in full and in CP932

  QLabel* Label1;
  QComboBox* ComboBox1;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;
};

}  // namespace tavimo
