// SPDX-License-Identifier: GPL-3.0-or-later
// The version dialog's controls, back to front, and its picture.
#include "app/about/version_dlg.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cstdio>

#include "app/program/program_font.h"
#include "app/program/version.h"

// The resources of a static library are registered by hand (outside any namespace).
static void InitVersionResources() { Q_INIT_RESOURCE(tavimo); }

namespace tavimo {
namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 347;

QLabel* MakeStaticText(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  // A stand-in font a little wider than the one the place was made for grows the text to
  // the left, so that its right edge stays and nothing is cut off.
  const int width = std::max(place.width(), label->fontMetrics().horizontalAdvance(text) + 1);
  label->setGeometry(place.right() + 1 - width, place.top(), width, place.height());
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setAutoFillBackground(true);
  QPalette white = label->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(white);
  return label;
}

QPixmap VersionPicture() {
  InitVersionResources();
  QImageReader reader(QString::fromLatin1(TVersionDlg::kPicture));
  const QImage image = reader.read();
  if (image.isNull())  // the dialog stays usable without its picture
    std::fprintf(stderr, "tavimo: the version picture: %s\n",
                 reader.errorString().toLocal8Bit().constData());
  return QPixmap::fromImage(image);
}

}  // namespace

TVersionDlg::TVersionDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("VersionDlg"));
  setWindowTitle(QStringLiteral("バージョン情報"));  // no title bar; screen readers name it so
  setFont(ProgramFont());
  setModal(true);  // for the whole application, as shown by the main window
  setFixedSize(kWidth, kHeight);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAccessibleName(QStringLiteral("Tavimo の絵"));
  Image1->setGeometry(0, 0, kWidth, kHeight);
  Image1->setPixmap(VersionPicture());

  auto* shape = new QFrame(this);
  shape->setObjectName(QStringLiteral("Shape1"));
  shape->setFrameShape(QFrame::Box);
  shape->setFrameShadow(QFrame::Plain);
  shape->setLineWidth(1);
  shape->setGeometry(0, 0, kWidth, kHeight);
  shape->setAttribute(Qt::WA_TransparentForMouseEvents);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(48, 0);
  Label1->adjustSize();

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"),
                            this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(416, 312, 75, 25);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  StaticText1 = MakeStaticText(this, "StaticText1",
                               QStringLiteral("Version ") + QString::fromLatin1(VersionNumber()),
                               QRect(344, 8, 98, 16));
  StaticText2 = MakeStaticText(this, "StaticText2", QStringLiteral("この絵は一時的なものです"),
                               QRect(344, 24, 142, 16));
}

void TVersionDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* desktop = screen())
    move(desktop->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  BitBtn1->setFocus();
}

}  // namespace tavimo
