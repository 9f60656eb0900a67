// SPDX-License-Identifier: GPL-3.0-or-later
// TNetworkWatch on a private D-Bus daemon, where the test owns NetworkManager's and
// logind's names and sends their signals: a connection again and a wake-up fire, other
// states and the sleep itself do not, nor the same signals from a sender without the name.
#include "audio/qt/network_watch.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusConnectionInterface>

#include <filesystem>

#include "audio_test_support.h"
#include "fixtures/child_process.h"

namespace tavimo {
namespace {

using namespace std::chrono_literals;

class NetworkWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string socket = folder_.Path() + "/bus";
    daemon_ = std::make_unique<fixtures::ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                 "--address=unix:path=" + socket},
        fixtures::ChildProcess::Options{"/dev/null", folder_.Path() + "/daemon.err", {}});
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(socket); }, 15s));
    address_ = QString::fromStdString("unix:path=" + socket);
  }
  void TearDown() override {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
  }
  QDBusConnection Connect(const QString& name) {
    names_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
  }
  static void Send(QDBusConnection& from, const char* path, const char* interface, const char* name,
                   const QVariant& argument) {
    QDBusMessage message = QDBusMessage::createSignal(QString::fromUtf8(path), QString::fromUtf8(interface),
                                                      QString::fromUtf8(name));
    message << argument;
    ASSERT_TRUE(from.send(message));
  }

  fixtures::TemporaryFolder folder_;
  std::unique_ptr<fixtures::ChildProcess> daemon_;
  QString address_;
  std::vector<QString> names_;
};

TEST_F(NetworkWatchTest, AConnectionAgainAndAWakeUpFireAndNothingElse) {
  QDBusConnection services = Connect(QStringLiteral("services"));
  ASSERT_TRUE(services.isConnected());
  ASSERT_TRUE(services.registerService(QStringLiteral("org.freedesktop.NetworkManager")));
  ASSERT_TRUE(services.registerService(QStringLiteral("org.freedesktop.login1")));
  QDBusConnection stranger = Connect(QStringLiteral("stranger"));
  ASSERT_TRUE(stranger.isConnected());

  TNetworkWatch watch(Connect(QStringLiteral("watch")));
  int returned = 0;
  QObject::connect(&watch, &TNetworkWatch::Returned, [&] { ++returned; });
  const auto state = [&](QDBusConnection& from, uint value) {
    Send(from, "/org/freedesktop/NetworkManager", "org.freedesktop.NetworkManager", "StateChanged",
         QVariant::fromValue(value));
  };
  const auto sleep = [&](bool sleeping) {
    Send(services, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
         QVariant::fromValue(sleeping));
  };
  // Each step ends with a signal that fires, so that one that should not would show first.
  struct Step {
    const char* what;
    std::function<void()> send;
    int returned;
  };
  const Step steps[] = {
      {"connected at the start: nothing", [&] { state(services, 70); }, 0},
      {"disconnected, then connected globally", [&] { state(services, 20); state(services, 70); }, 1},
      {"from global to site: still connected", [&] { state(services, 60); state(services, 20); state(services, 50); }, 2},
      {"another sender's state",
       [&] { state(services, 20); state(stranger, 70); state(services, 20); state(services, 70); }, 3},
      {"going to sleep, then waking", [&] { sleep(true); sleep(false); }, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.send();
    EXPECT_TRUE(WaitHandlingEvents([&] { return returned >= step.returned; }, 20s));
    WaitHandlingEvents([] { return false; }, 200ms);
    EXPECT_EQ(returned, step.returned);
  }
}

}  // namespace
}  // namespace tavimo
