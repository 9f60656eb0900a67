// SPDX-License-Identifier: GPL-3.0-or-later
// Tells the player when trying a lost stream again is worth it at once: NetworkManager
// reports a connection again, or logind reports that the machine woke from sleep. Listens
// on the system bus where one runs; without one it never fires.
// Tested by tests/audio/qt/network_watch_test.cpp (a private bus).
#pragma once

#include <QDBusConnection>
#include <QObject>

namespace tavimo {

class TNetworkWatch : public QObject {
  Q_OBJECT

 public:
  explicit TNetworkWatch(QDBusConnection bus, QObject* parent = nullptr);

 signals:
  void Returned();

 private slots:
  void OnNetworkState(uint state);
  void OnPrepareForSleep(bool sleeping);

 private:
  QDBusConnection bus_;
  bool connected_ = true;  // NetworkManager's last state counted as connected
};

}  // namespace tavimo
