// SPDX-License-Identifier: GPL-3.0-or-later
// Notify with the program's icon and desktop entry; the answer (the notification's id)
// comes back through a watcher.
#include "app/notices/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "app/program/program_folders.h"

namespace tavimo {

TDesktopNotifier::TDesktopNotifier(std::function<void(const QString&)> report, QObject* parent)
    : QObject(parent), report_(std::move(report)) {}

void TDesktopNotifier::Show(const QString& title, const QString& text, int timeout_ms) {
  QDBusMessage notify = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  const QString id = QString::fromLatin1(kApplicationId);
  notify << QStringLiteral("Tavimo") << shown_id_ << id << title << text << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), id}} << timeout_ms;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isValid()) {
      shown_id_ = reply.value();
    } else if (!reported_ && report_) {
      reported_ = true;
      report_(QStringLiteral("通知を表示できません: ") + reply.error().message());
    }
    call->deleteLater();
  });
}

}  // namespace tavimo
