// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own Japanese texts (its dialogs, buttons and context menus), installed once at start
// whatever the locale: the program speaks only Japanese.
// Tested by tests/app/qt_translations_test.cpp.
#pragma once

#include <QString>

class QCoreApplication;

namespace tavimo {

// Loads Qt's Japanese catalogue from Qt's translations folder into `application`. Returns an
// empty string, or what could not be loaded (Qt's texts then stay English).
QString InstallQtTranslations(QCoreApplication& application);

}  // namespace tavimo
