// SPDX-License-Identifier: GPL-3.0-or-later
// TVersionDlg: the version dialog, 500 x 347 without border or title bar, our own picture
// (a JPEG built into the program, decoded by Qt's JPEG plugin) under a thin outline, the
// version on white, and OK, which Enter presses. Tested by tests/app/about/version_dlg_test.cpp.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tavimo {

class TVersionDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kPicture = ":/tavimo/version.jpg";

  explicit TVersionDlg(QWidget* parent = nullptr);  // FormCreate

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QLabel* StaticText1 = nullptr;
  QLabel* StaticText2 = nullptr;
};

}  // namespace tavimo
