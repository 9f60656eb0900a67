// SPDX-License-Identifier: GPL-3.0-or-later
// The field copy dialog's controls and handlers.
#include "app/window/copy_select_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program/program_font.h"
#include "app/window/station_copy.h"
#include "directory/station.h"
#include "text/qt/qt_text.h"

namespace tavimo {
namespace {

constexpr const char* kFieldNames[] = {"TIMS", "SRV",  "PRT", "MNT",  "TYPE", "NAM",
                                       "GNL",  "DESC", "SONG", "URL", "CLN",  "CLNS",
                                       "MAX",  "BIT",  "SMPL", "CHS", "DJ"};

}  // namespace

TCopySelectDlg::TCopySelectDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("CopySelectDlg"));
  setWindowTitle(QStringLiteral("コピー"));
  setFont(ProgramFont());
  setFixedSize(145, 125);

  Label1 = new QLabel(QStringLiteral("コピーするフィールド"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 8, 129, 14);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);  // a typed name is looked up, not kept
  for (const char* name : kFieldNames) ComboBox1->addItem(QString::fromLatin1(name));
  ComboBox1->setGeometry(8, 25, 129, 21);
  ComboBox1->setAccessibleName(Label1->text());
  Label1->setBuddy(ComboBox1);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  Edit1->setGeometry(8, 54, 129, 21);
  Edit1->setAccessibleName(QStringLiteral("値"));
  QPalette face = Edit1->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Window));
  Edit1->setPalette(face);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(8, 90, 62, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("キャンセル"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(75, 90, 62, 25);

  connect(ComboBox1, &QComboBox::editTextChanged, this, &TCopySelectDlg::ComboBox1Change);
  connect(Button1, &QPushButton::clicked, this, &TCopySelectDlg::Button1Click);
  // The combo keeps Enter from the dialog's default button: its text's Enter copies too.
  connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, &TCopySelectDlg::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TCopySelectDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("NAM")));
  ComboBox1->setEditText(QStringLiteral("NAM"));
  ComboBox1Change();
  ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TCopySelectDlg::ComboBox1Change() {
  value_ = FieldValue(FieldList, ToCp932(ComboBox1->currentText()));
  Edit1->setText(FromCp932(value_));
}

void TCopySelectDlg::Button1Click() {
  PutOnClipboard(value_);
  accept();
}

}  // namespace tavimo
