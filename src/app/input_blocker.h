// SPDX-License-Identifier: GPL-3.0-or-later
// Drops every keyboard, mouse, wheel and touch event of the application while it exists, so
// that nothing the user does is handled once the end has begun.
// Tested by tests/app/session_test.cpp.
#pragma once

#include <QObject>

namespace tavimo {

class TInputBlocker : public QObject {
  Q_OBJECT

 public:
  TInputBlocker();  // installs itself on the application object
  ~TInputBlocker() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tavimo
