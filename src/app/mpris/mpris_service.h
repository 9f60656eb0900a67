// SPDX-License-Identifier: GPL-3.0-or-later
// TMprisService: the program's player as org.mpris.MediaPlayer2.tavimo on the session bus, so
// that media keys, the desktop's sound menu and applets drive it. It follows the player's
// signals and reads no station table: Play and Pause never wait for a merge. A live stream
// cannot pause: Pause disconnects and Play rejoins the stream live.
// Tested by tests/app/mpris/mpris_service_test.cpp.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "audio/qt/stream_player.h"

namespace tavimo {

class TMprisService : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

  explicit TMprisService(TStreamPlayer& player, QObject* parent = nullptr);
  ~TMprisService() override;  // gives the bus name back

  // Takes org.mpris.MediaPlayer2.tavimo, or a name of this process's own when another copy
  // holds it; false when there is no session bus. The bus name taken is BusName().
  bool Register();
  const QString& BusName() const { return bus_name_; }

  // --- what the adaptors ask and do
  // "Playing" only while sound plays; "Paused" while a station is kept but silent (paused,
  // opening, waiting for data, reconnecting); "Stopped" with no station.
  QString PlaybackStatus() const;
  QVariantMap Metadata() const { return metadata_; }
  double Volume() const { return player_.Volume() / 100.0; }
  // False, and nothing changes, for a volume that is not a number or infinite; otherwise
  // cut to 0-1.
  bool SetVolume(double volume);
  // The kept station again; with none, PlayRequested.
  void Play();
  void Pause();
  void Stop();
  // As the status says: Pause while "Playing", Play otherwise.
  void PlayPause();

 signals:
  // Play with no station kept: the window plays its selection as 再生 does.
  void PlayRequested();
  void RaiseRequested();
  void QuitRequested();

 private:
  // Tells the bus what changed since it was last told.
  void Follow();
  void EmitChanged(const QVariantMap& changed);

  TStreamPlayer& player_;
  QString bus_name_;
  // What the bus was last told.
  QString status_;
  TPlayerStation station_;
  int track_number_ = 0;
  QVariantMap metadata_;
  double volume_ = -1;
};

}  // namespace tavimo
