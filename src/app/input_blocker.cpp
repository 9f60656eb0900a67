// SPDX-License-Identifier: GPL-3.0-or-later
// The application-wide filter of user input.
#include "app/input_blocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace tavimo {

TInputBlocker::TInputBlocker() { QCoreApplication::instance()->installEventFilter(this); }

TInputBlocker::~TInputBlocker() {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeEventFilter(this);
}

bool TInputBlocker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Drop:
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace tavimo
