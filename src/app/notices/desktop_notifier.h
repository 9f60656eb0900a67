// SPDX-License-Identifier: GPL-3.0-or-later
// TDesktopNotifier: a rule's balloon as a desktop notification (org.freedesktop.Notifications
// on the session bus), for desktops without a tray. Never waits for the bus; a notification
// still on screen is replaced by the next. Tested by tests/app/notices/desktop_notifier_test.cpp.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace tavimo {

class TDesktopNotifier : public QObject {
  Q_OBJECT

 public:
  // `report` gets the first failure to reach the notification service, once.
  explicit TDesktopNotifier(std::function<void(const QString&)> report, QObject* parent = nullptr);

  void Show(const QString& title, const QString& text, int timeout_ms);
  uint ShownId() const { return shown_id_; }  // 0 before the service has answered

 private:
  std::function<void(const QString&)> report_;
  uint shown_id_ = 0;  // the notification on screen, replaced by the next
  bool reported_ = false;
};

}  // namespace tavimo
