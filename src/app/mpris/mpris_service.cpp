// The service follows the player through its state changes and a one-second look at the
// playing station (its song comes with each headline) and the volume slider.
#include "app/mpris/mpris_service.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/mpris/mpris_player_adaptor.h"
#include "app/mpris/mpris_root_adaptor.h"
#include "text/qt/qt_text.h"

namespace tavimo {
namespace {

constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr char kServiceName[] = "org.mpris.MediaPlayer2.tavimo";

}  // namespace

TMprisService::TMprisService(TSession& session, TMprisControls controls, QObject* parent)
    : QObject(parent), session_(session), controls_(std::move(controls)) {
  new TMprisRootAdaptor(this);
  new TMprisPlayerAdaptor(this);
  status_ = PlaybackStatus();
  volume_ = Volume();
  connect(&session_.Player(), &TStreamPlayer::StateChanged, this, [this](TPlayState state) {
    // Whatever starts a stream (the window, or Play here) ends a pause.
    if (state != TPlayState::Idle) paused_key_.clear();
    Follow();
  });
  follow_timer_.setInterval(1000);
  connect(&follow_timer_, &QTimer::timeout, this, &TMprisService::Follow);
  follow_timer_.start();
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
      return false;
    }
  }
  return true;
}

QString TMprisService::PlaybackStatus() const {
  if (session_.Player().State() != TPlayState::Idle) return QStringLiteral("Playing");
  return paused_key_.empty() ? QStringLiteral("Stopped") : QStringLiteral("Paused");
}

double TMprisService::Volume() const { return controls_.Volume() / 100.0; }

void TMprisService::SetVolume(double volume) {
  controls_.SetVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
  Follow();
}

void TMprisService::Play() {
  TStreamPlayer& player = session_.Player();
  if (player.State() != TPlayState::Idle) return;
  const std::string key = paused_key_.empty() ? controls_.SelectedKey() : paused_key_;
  if (key.empty()) return;
  TLadioClass station;
  {
    std::lock_guard lock(session_.Table().Mutex());
    const int row = session_.Table().IndexOf(key);
    if (row >= 0) {
      station.Fields = session_.Table().Record(row).Fields;
    } else if (key == paused_key_) {
      station.Fields = paused_station_.Fields;  // left the headline while paused
    } else {
      return;
    }
  }
  player.ToolPlayClick(true, &station, key);
}

void TMprisService::Pause() {
  TStreamPlayer& player = session_.Player();
  if (player.State() == TPlayState::Idle) return;
  const std::string key = player.PlayingKey();
  TLadioClass station;
  {
    std::lock_guard lock(session_.Table().Mutex());
    const int row = session_.Table().IndexOf(key);
    if (row >= 0) station.Fields = session_.Table().Record(row).Fields;
  }
  player.ToolPlayClick(false, nullptr, {});
  paused_key_ = key;
  paused_station_.Fields = std::move(station.Fields);
  Follow();
}

void TMprisService::Stop() {
  session_.Player().ToolPlayClick(false, nullptr, {});
  paused_key_.clear();
  Follow();
}

void TMprisService::PlayPause() {
  if (session_.Player().State() == TPlayState::Idle)
    Play();
  else
    Pause();
}

TMprisService::TTrack TMprisService::CurrentTrack() const {
  TTrack track;
  track.Key = paused_key_.empty() ? session_.Player().PlayingKey() : paused_key_;
  if (track.Key.empty()) return track;
  std::unique_lock lock(session_.Table().Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return track_;  // a merge: the next look
  const int row = session_.Table().IndexOf(track.Key);
  // A playing station that left the headline still sounds as it was last listed.
  if (row < 0 && paused_key_.empty()) return track.Key == track_.Key ? track_ : track;
  const TLadioClass& station = row >= 0 ? session_.Table().Record(row) : paused_station_;
  track.Name = std::string(station.FieldValue("NAM"));
  track.Song = std::string(station.FieldValue("SONG"));
  if (!station.Fields.empty()) track.Url = station.StreamURL();
  return track;
}

void TMprisService::Follow() {
  QVariantMap changed;
  if (const QString status = PlaybackStatus(); status != status_) {
    status_ = status;
    changed.insert(QStringLiteral("PlaybackStatus"), status);
  }
  if (const TTrack track = CurrentTrack(); track != track_) {
    track_ = track;
    metadata_.clear();
    if (!track.Key.empty()) {
      // A new object path for each song, so that applets see a new track.
      metadata_.insert(QStringLiteral("mpris:trackid"),
                       QVariant::fromValue(QDBusObjectPath(
                           QStringLiteral("/org/tavimo/Tavimo/track/%1").arg(++track_number_))));
      const QString name = FromCp932(track.Name);
      metadata_.insert(QStringLiteral("xesam:title"), track.Song.empty() ? name : FromCp932(track.Song));
      metadata_.insert(QStringLiteral("xesam:artist"), QStringList{name});
      metadata_.insert(QStringLiteral("xesam:url"), FromCp932(track.Url));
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
