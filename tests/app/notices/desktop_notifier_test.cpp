// SPDX-License-Identifier: GPL-3.0-or-later
// Where there is no tray (the offscreen platform has none), a rule's balloon reaches a
// notification server on a private session bus with its title, text and time-out, and the
// next replaces it; without a server, panel 5 says so once.
#include "app/notices/desktop_notifier.h"

#include <gtest/gtest.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QSystemTrayIcon>
#include <QTest>
#include <cstdlib>

#include "app/window/form1.h"
#include "app/served_window.h"
#include "fixtures/session_bus.h"
#include "stationlist/status_bar.h"

namespace tavimo {
namespace {

using testing::kBoundMs;

struct Notification {
  uint replaces_id;
  QString app_icon, summary, body;
  QVariantMap hints;
  int expire_timeout;
};

// A notification server as small as the desktop's is large: it notes each Notify.
class NotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QList<Notification> received;

 public slots:
  uint Notify(const QString&, uint replaces_id, const QString& app_icon, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap& hints, int expire_timeout) {
    received.append({replaces_id, app_icon, summary, body, hints, expire_timeout});
    return replaces_id != 0 ? replaces_id : static_cast<uint>(41 + received.size());
  }
};

// The bus comes up before the window, which registers on it when it is made.
struct PrivateBus {
  PrivateBus() { setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1); }
  fixtures::SessionBus bus;
};

class DesktopNotifierTest : protected PrivateBus, public testing::ServedWindowTest {
 protected:
  QString Panel5() { return Child<TStatusBar>("StatusBar2")->Panel(5)->text(); }
};

TEST_F(DesktopNotifierTest, WithoutATrayABalloonIsADesktopNotification) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  QDBusConnection desktop = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "desktop");
  NotificationServer notifications;
  ASSERT_TRUE(desktop.registerObject("/org/freedesktop/Notifications", &notifications,
                                     QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(desktop.registerService("org.freedesktop.Notifications"));

  form->ShowBalloon(QStringLiteral("朝のニュース"), QStringLiteral("トーク"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.received.size() == 1; }, kBoundMs));
  const Notification first = notifications.received[0];
  EXPECT_EQ(first.summary, QStringLiteral("朝のニュース"));
  EXPECT_EQ(first.body, QStringLiteral("トーク"));
  EXPECT_EQ(first.expire_timeout, 10000);
  EXPECT_EQ(first.replaces_id, 0u);
  EXPECT_EQ(first.app_icon, "org.tavimo.Tavimo");
  EXPECT_EQ(first.hints["desktop-entry"].toString(), "org.tavimo.Tavimo");

  // The next one replaces the first, as a new balloon takes the old one down.
  auto* notifier = form->findChild<TDesktopNotifier*>();
  ASSERT_NE(notifier, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return notifier->ShownId() == 42; }, kBoundMs));
  form->ShowBalloon(QStringLiteral("二つ目"), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.received.size() == 2; }, kBoundMs));
  EXPECT_EQ(notifications.received[1].replaces_id, 42u);
  EXPECT_EQ(notifications.received[1].summary, QStringLiteral("二つ目"));
  EXPECT_EQ(Panel5(), QString());
  QDBusConnection::disconnectFromBus("desktop");
}

TEST_F(DesktopNotifierTest, WithoutANotificationServerPanelFiveSaysSoOnce) {
  form->ShowBalloon(QStringLiteral("a"), QStringLiteral("b"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Panel5().startsWith(QStringLiteral("通知を表示できません: ")); },
                              kBoundMs));
}

}  // namespace
}  // namespace tavimo

#include "desktop_notifier_test.moc"
