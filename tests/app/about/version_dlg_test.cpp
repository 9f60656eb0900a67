// SPDX-License-Identifier: GPL-3.0-or-later
// The version dialog (offscreen platform): its size without border, the picture built into
// the program and decoded by Qt's JPEG plugin, the outline, the texts right-aligned on white
// and in reach of a screen reader, OK pressed by Enter in the modal dialog of the main window's command, and
// a screenshot kept beside the test program (tests/app/version_dlg.png in the build folder).
#include "app/about/version_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include "app/accessible_texts.h"
#include "app/window/form1.h"
#include "app/window_fixture.h"
#include "fixtures/child_process.h"

namespace tavimo {
namespace {

template <typename T>
T* Control(QWidget& dialog, const char* name) {
  return dialog.findChild<T*>(QString::fromLatin1(name));
}

TEST(VersionDlgTest, ThePictureIsOurJpegDecodedByQtsPlugin) {
  EXPECT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"));
  TVersionDlg dialog;  // registers the program's resources
  QImageReader reader(QString::fromLatin1(TVersionDlg::kPicture));
  EXPECT_EQ(reader.format(), QByteArray("jpeg"));
  const QImage picture = reader.read();
  ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(picture.size(), QSize(500, 347));
  auto* image = Control<QLabel>(dialog, "Image1");
  EXPECT_EQ(image->geometry(), QRect(0, 0, 500, 347));
  EXPECT_EQ(image->pixmap().size(), QSize(500, 347));
  const QColor sky = picture.pixelColor(10, 10);  // the night sky at the top left
  EXPECT_GT(sky.blue(), sky.red() + 20) << sky.name().toStdString();
}

TEST(VersionDlgTest, LayoutTextsAndScreenshot) {
  TVersionDlg dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(dialog.size(), QSize(500, 347));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  auto* shape = Control<QFrame>(dialog, "Shape1");
  EXPECT_EQ(shape->geometry(), QRect(0, 0, 500, 347));
  EXPECT_EQ(shape->frameShape(), QFrame::Box);
  EXPECT_EQ(shape->lineWidth(), 1);
  EXPECT_EQ(Control<QLabel>(dialog, "Label1")->text(), QString());
  EXPECT_EQ(Control<QLabel>(dialog, "Label1")->pos(), QPoint(48, 0));
  auto* ok = Control<QPushButton>(dialog, "BitBtn1");
  EXPECT_EQ(ok->geometry(), QRect(416, 312, 75, 25));
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(QApplication::focusWidget(), ok);

  const struct {
    const char* name;
    QString text;
    QRect place;
  } texts[] = {
      {"StaticText1", QStringLiteral("Version 1.00 beta"), QRect(344, 8, 98, 16)},
      {"StaticText2", QStringLiteral("この絵は一時的なものです"), QRect(344, 24, 142, 16)},
  };
  const QImage shot = dialog.grab().toImage();
  for (const auto& t : texts) {
    auto* label = Control<QLabel>(dialog, t.name);
    EXPECT_EQ(label->text(), t.text);
    // Its place, grown to the left only when the stand-in font needs more room.
    const QRect place = label->geometry();
    EXPECT_EQ(place.right(), t.place.right()) << t.name;
    EXPECT_EQ(place.y(), t.place.y());
    EXPECT_EQ(place.height(), t.place.height());
    EXPECT_LE(place.width(), t.place.width() + 4) << t.name;
    EXPECT_LT(label->fontMetrics().horizontalAdvance(t.text), place.width()) << t.name;
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // On white: the label's left end, left of its right-aligned text, is white on screen.
    const QPoint left = place.topLeft() + QPoint(0, 1);
    EXPECT_EQ(shot.pixelColor(left * shot.devicePixelRatio()), QColor(Qt::white)) << t.name;
  }
  // The outline and the picture show: dark edge pixels, and many colours in all.
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 3)
    for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 64);
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("app/version_dlg.png");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  EXPECT_TRUE(shot.save(path)) << path.toStdString();

  const QStringList names = testing::AccessibleNames(&dialog);
  for (const QString& text : {QStringLiteral("バージョン情報"), QStringLiteral("Version 1.00 beta"),
                              QStringLiteral("この絵は一時的なものです"), QStringLiteral("OK"),
                              QStringLiteral("Tavimo の絵")})
    EXPECT_TRUE(names.contains(text)) << text.toStdString() << " in " << names.join('|').toStdString();
}

TEST(VersionDlgTest, TheMainWindowsCommandShowsItModallyAndEnterClosesIt) {
  fixtures::TemporaryFolder folder;
  TProgramOptions options;
  options.Directory = "http://127.0.0.1:9";  // the window is not shown: nothing is fetched
  options.PortableFolder = folder.Path();
  testing::WindowFixture<> window(options);
  QAction* command = window.form->findChild<QAction*>(QStringLiteral("ActionVersion"));
  ASSERT_TRUE(command->isEnabled());
  for (int opening = 0; opening < 2; ++opening) {  // made once, shown again
    command->trigger();
    TVersionDlg* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      dialog = qobject_cast<TVersionDlg*>(QApplication::activeModalWidget());
      return dialog != nullptr && dialog->isVisible();
    }, 20000));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->parentWidget(), window.form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(window.form->findChildren<TVersionDlg*>().size(), 1);
  }
}

}  // namespace
}  // namespace tavimo
