// SPDX-License-Identifier: GPL-3.0-or-later
// The service tells the bus what the player's signals changed: the state, the station (its
// song comes with each headline) and the volume.
#include "app/mpris/mpris_service.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <algorithm>
#include <cmath>

#include "app/mpris/mpris_player_adaptor.h"
#include "app/mpris/mpris_root_adaptor.h"
#include "text/qt/qt_text.h"

namespace tavimo {
namespace {

constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr char kServiceName[] = "org.mpris.MediaPlayer2.tavimo";

}  // namespace

TMprisService::TMprisService(TStreamPlayer& player, QObject* parent) : QObject(parent), player_(player) {
  new TMprisRootAdaptor(this);
  new TMprisPlayerAdaptor(this);
  status_ = PlaybackStatus();
  volume_ = Volume();
  connect(&player_, &TStreamPlayer::StateChanged, this, &TMprisService::Follow);
  connect(&player_, &TStreamPlayer::StationChanged, this, &TMprisService::Follow);
  connect(&player_, &TStreamPlayer::VolumeChanged, this, &TMprisService::Follow);
}

TMprisService::~TMprisService() {
  if (bus_name_.isEmpty()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(QString::fromLatin1(kObjectPath));
  bus.unregisterService(bus_name_);
}

bool TMprisService::Register() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  if (!bus.registerObject(QString::fromLatin1(kObjectPath), this)) return false;
  bus_name_ = QString::fromLatin1(kServiceName);
  if (!bus.registerService(bus_name_)) {
    // Another copy (on another program folder) has the name: the MPRIS way is a suffix.
    bus_name_ += QStringLiteral(".instance%1").arg(getpid());
    if (!bus.registerService(bus_name_)) {
      bus_name_.clear();
      bus.unregisterObject(QString::fromLatin1(kObjectPath));
      return false;
    }
  }
  return true;
}

QString TMprisService::PlaybackStatus() const {
  switch (player_.State()) {
    case TPlayState::Playing:
      return QStringLiteral("Playing");
    case TPlayState::Idle:
      return QStringLiteral("Stopped");
    case TPlayState::Connecting:
    case TPlayState::Waiting:
    case TPlayState::Reconnecting:
    case TPlayState::Paused:
      break;
  }
  return QStringLiteral("Paused");
}

bool TMprisService::SetVolume(double volume) {
  if (!std::isfinite(volume)) return false;
  player_.SetVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
  return true;
}

void TMprisService::Play() {
  if (player_.State() == TPlayState::Idle) {
    emit PlayRequested();
    return;
  }
  // What the player kept: a station that left the headline plays as it was last listed.
  player_.Play(player_.Station());
}

void TMprisService::Pause() { player_.Pause(); }

void TMprisService::Stop() { player_.Stop(); }

void TMprisService::PlayPause() {
  if (player_.State() == TPlayState::Playing)
    Pause();
  else
    Play();
}

void TMprisService::Follow() {
  QVariantMap changed;
  if (const QString status = PlaybackStatus(); status != status_) {
    status_ = status;
    changed.insert(QStringLiteral("PlaybackStatus"), status);
  }
  if (const TPlayerStation& station = player_.Station(); station != station_) {
    station_ = station;
    metadata_.clear();
    if (!station.Key.empty()) {
      // A new object path for each song, so that applets see a new track.
      metadata_.insert(QStringLiteral("mpris:trackid"),
                       QVariant::fromValue(QDBusObjectPath(
                           QStringLiteral("/org/tavimo/Tavimo/track/%1").arg(++track_number_))));
      const QString name = FromCp932(station.Name);
      metadata_.insert(QStringLiteral("xesam:title"), station.Song.empty() ? name : FromCp932(station.Song));
      metadata_.insert(QStringLiteral("xesam:artist"), QStringList{name});
      metadata_.insert(QStringLiteral("xesam:url"), FromCp932(station.Url));
    }
    changed.insert(QStringLiteral("Metadata"), metadata_);
  }
  if (const double volume = Volume(); volume != volume_) {
    volume_ = volume;
    changed.insert(QStringLiteral("Volume"), volume);
  }
  if (!changed.isEmpty()) EmitChanged(changed);
}

void TMprisService::EmitChanged(const QVariantMap& changed) {
  if (bus_name_.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
  QDBusConnection::sessionBus().send(signal);
}

}  // namespace tavimo
