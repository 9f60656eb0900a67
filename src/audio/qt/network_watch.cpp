// SPDX-License-Identifier: GPL-3.0-or-later
// TNetworkWatch: two signal subscriptions; a connection counts from NetworkManager's
// "connected, local only" state on, so that a stream on the same network comes back too.
#include "audio/qt/network_watch.h"

namespace tavimo {
namespace {
constexpr uint kConnectedLocal = 50;  // NM_STATE_CONNECTED_LOCAL; SITE 60, GLOBAL 70
}  // namespace

TNetworkWatch::TNetworkWatch(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  bus_.connect(QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("/org/freedesktop/NetworkManager"),
               QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("StateChanged"), this,
               SLOT(OnNetworkState(uint)));
  bus_.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
               QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
               SLOT(OnPrepareForSleep(bool)));
}

void TNetworkWatch::OnNetworkState(uint state) {
  const bool connected = state >= kConnectedLocal;
  if (connected && !connected_) emit Returned();
  connected_ = connected;
}

void TNetworkWatch::OnPrepareForSleep(bool sleeping) {
  if (!sleeping) emit Returned();
}

}  // namespace tavimo
