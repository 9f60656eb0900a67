// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and installing Qt's Japanese catalogue.
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace tavimo {

QString InstallQtTranslations(QCoreApplication& application) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // qt_ja brings in qtbase_ja and qtmultimedia_ja; without the latter it fails as a whole,
  // and qtbase_ja alone still holds the dialogs' texts.
  for (const char* name : {"qt_ja", "qtbase_ja"}) {
    auto translator = std::make_unique<QTranslator>(&application);
    if (!translator->load(QString::fromLatin1(name), folder)) continue;
    QCoreApplication::installTranslator(translator.release());
    return {};
  }
  return QStringLiteral("Qt's Japanese translations (qtbase_ja.qm) are not in %1").arg(folder);
}

}  // namespace tavimo
