// SPDX-License-Identifier: GPL-3.0-or-later
// Catching what escapes the event handlers.
#include "app/tavimo_application.h"

#include <cstdio>
#include <exception>

#include "app/program/exception_text.h"
#include "app/qt_translations.h"

namespace tavimo {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  if (const QString missing = InstallQtTranslations(*this); !missing.isEmpty())
    std::fprintf(stderr, "tavimo: %s\n", missing.toLocal8Bit().constData());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    const QString message = ExceptionText(error);
    if (OnException)
      OnException(message);
    else
      std::fprintf(stderr, "tavimo: %s\n", message.toLocal8Bit().constData());
  }
  return false;
}

}  // namespace tavimo
