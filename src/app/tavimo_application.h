// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: it installs Qt's Japanese texts, and hands an exception escaping an
// event handler to the main window's status bar, and the program goes on.
// Tested by tests/app/window/form1_test.cpp and tests/app/qt_translations_test.cpp.
#pragma once

#include <QApplication>
#include <functional>

namespace tavimo {

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Receives the message of every escaped exception (ApplicationEvents1's exception event).
  // Without one the message goes to standard error.
  std::function<void(const QString&)> OnException;
};

}  // namespace tavimo
