// TMprisService: the program as org.mpris.MediaPlayer2.tavimo on the session bus, so that
// media keys, the desktop's sound menu and applets drive the player. A live stream cannot
// pause: Pause disconnects and Play rejoins the stream live. Tested by
// tests/app/mpris/mpris_service_test.cpp.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <string>

#include "app/session.h"

namespace tavimo {

// What the window lends the service.
struct TMprisControls {
  std::function<std::string()> SelectedKey;  // the station Play starts when none was paused
  std::function<int()> Volume;               // the volume slider, 0-100
  std::function<void(int)> SetVolume;
  std::function<void()> Raise;
  std::function<void()> Quit;
};

class TMprisService : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

  TMprisService(TSession& session, TMprisControls controls, QObject* parent = nullptr);

  // Takes org.mpris.MediaPlayer2.tavimo, or a name of this process's own when another copy
  // holds it; false when there is no session bus. The bus name taken is BusName().
  bool Register();
  const QString& BusName() const { return bus_name_; }

  // --- what the adaptors ask and do
  QString PlaybackStatus() const;  // "Playing", "Paused" or "Stopped"
  QVariantMap Metadata() const { return metadata_; }
  double Volume() const;
  void SetVolume(double volume);
  void Play();
  void Pause();
  void Stop();
  void PlayPause();
  void Raise() { controls_.Raise(); }
  void Quit() { controls_.Quit(); }

 private:
  struct TTrack {
    std::string Key, Name, Song, Url;
    bool operator==(const TTrack&) const = default;
  };
  TTrack CurrentTrack() const;
  // Reads the player and the playing station; tells the bus what changed.
  void Follow();
  void EmitChanged(const QVariantMap& changed);

  TSession& session_;
  TMprisControls controls_;
  QString bus_name_;
  QTimer follow_timer_;  // songs change with the headline, the volume with the slider
  // Pause: the station to rejoin, kept as it was in case it leaves the headline meanwhile.
  std::string paused_key_;
  TLadioClass paused_station_;
  // What the bus was last told.
  QString status_;
  TTrack track_;
  int track_number_ = 0;
  QVariantMap metadata_;
  double volume_ = -1;
};

}  // namespace tavimo
