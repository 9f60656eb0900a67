// SPDX-License-Identifier: GPL-3.0-or-later
// The in-program player: the owner of playback's state (the station it plays or paused, the
// volume, the state of the stream), with signals that the window and MPRIS follow, over the
// audio engine, whose reports come back to the UI thread as queued calls.
// Tested by tests/audio/qt/stream_player_test.cpp and playback_*_test.cpp.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <span>
#include <string>
#include <string_view>

#include "audio/audio_engine.h"
#include "audio/qt/network_watch.h"
#include "audio/reconnect_schedule.h"
#include "directory/station.h"
#include "directory/station_table.h"

namespace tavimo {

// Connecting: Play has begun opening a stream; Playing: sound plays; Waiting: the stream
// plays but waits for data; Reconnecting: it was lost and is being opened again; Paused: the
// stream was closed by Pause and the station kept for Play; Idle: no station. Only Playing
// sounds.
enum class TPlayState { Idle, Connecting, Playing, Waiting, Reconnecting, Paused };

// What the player keeps of its station: enough to open it again and to name it, also after
// it left the headline (a copy, never a pointer into the table).
struct TPlayerStation {
  std::string Key;
  std::string Url;   // the stream
  bool Aac = false;  // opened on the AAC path
  std::string Name;  // NAM
  std::string Song;  // SONG, as last listed
  bool operator==(const TPlayerStation&) const = default;

  // A listed station; read during the call only.
  static TPlayerStation Of(const TLadioClass& station, std::string key);
};

struct TPlayerLimits {
  TStreamLimits stream;  // the engine's stall limit
  std::chrono::milliseconds reconnect_budget = TReconnectSchedule::kBudget;
};

class TStreamPlayer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultVolume = 50;  // the volume slider's position at start

  // At kDefaultVolume; the output (and GStreamer) opens with the first stream. Lives on the
  // UI thread.
  explicit TStreamPlayer(TAudioOutput output, QObject* parent = nullptr, TPlayerLimits limits = {});
  // The playing or opening stream is freed before the output is released; waits for the
  // engine's NULL transitions, nothing else.
  ~TStreamPlayer() override;
  TStreamPlayer(const TStreamPlayer&) = delete;
  TStreamPlayer& operator=(const TStreamPlayer&) = delete;

  // 0-100, applied at once, also before anything plays; VolumeChanged when it changed.
  void SetVolume(int volume);
  int Volume() const { return volume_; }

  // Stops what plays (or opens, or waits to reconnect) and begins opening `station`'s stream
  // (Connecting); it plays once it is ready (Playing), and PlayingKey becomes its key then.
  // False, Idle and Failed when no stream can be made (no output). A failed open goes Idle
  // and reports Failed. Never waits for the network.
  // A playing stream that ends, fails or stalls without the user is opened again on the
  // reconnect schedule (Reconnecting); when the budget passes the player gives up: Idle,
  // Failed with the last reason.
  // Play of the station that is Connecting or Waiting goes on as it is; while it waits to
  // reconnect, it tries at once.
  bool Play(TPlayerStation station);
  // Closes the stream, also one that opens or waits to reconnect, and keeps the station for
  // Play (Paused). Nothing happens when Idle or Paused already.
  void Pause();
  // Closes the stream and forgets the station (Idle).
  void Stop();

  // After a merge, with the table held: the station's name and song as the headline lists
  // them now. A station that left keeps what it had.
  void Relisted(const TStationTable& table);

  // The network is back or the machine woke up: a stream being reconnected is tried at
  // once instead of after its pause. Run by the player's watch of the system bus.
  void NetworkReturned();

  // The spectrum graph's reading: false when nothing plays (no stream, or it is not active).
  bool GetFFT(std::span<float, kFftBins> magnitudes);

  // True while the stream of the station `key` plays, opens, waits for data or reconnects.
  bool Sounds(std::string_view key) const;
  TPlayState State() const { return state_; }
  // The station of every state but Idle (Key empty then).
  const TPlayerStation& Station() const { return station_; }
  TStreamHandle PlayStream() const { return play_stream_; }
  // The station that played: from Playing until it stops, also while it waits for data or
  // reconnects; empty while a stream opens, after a pause and when Idle.
  std::string PlayingKey() const { return playing_key_; }
  TAudioEngine& Engine() { return engine_; }

 signals:
  void StateChanged(tavimo::TPlayState state);
  // Station() is another station, or its name or song changed.
  void StationChanged();
  void VolumeChanged(int volume);
  // What the status bar's last panel says of the playing stream: "受信待ち…" while it waits
  // for data, "再接続中… (n)" before and during the n-th try to open it again; empty when
  // it sounds again or stops.
  void StatusText(const QString& text);
  // A stream that could not be opened ("ストリームを開けません: " and GStreamer's text), or
  // one that failed while it played (GStreamer's text). Also written to stderr.
  void Failed(const QString& message);

 private:
  using Clock = TReconnectSchedule::Clock;

  TStreamHandle Open();  // the station's stream, reporting to OnStreamEvent; 0 on failure
  void OnStreamEvent(TStreamHandle handle, TStreamEvent event, const std::string& error);
  void FreeStream();
  void CloseStream();  // frees the stream and gives up a pending try
  void SetStation(TPlayerStation station);
  void Lost(const std::string& reason);  // the playing stream is gone: schedule a try
  void ScheduleTry(Clock::time_point now);
  void TryAgain();
  void SetState(TPlayState state);
  void SetStatusText(const QString& text);
  void Report(const std::string& message);

  TAudioEngine engine_;
  int volume_ = kDefaultVolume;
  // The stream last created; after a stop it keeps the freed handle, which every engine
  // call answers as invalid. 0 after a failed open.
  TStreamHandle play_stream_ = 0;
  TPlayerStation station_;
  std::string playing_key_;
  TReconnectSchedule schedule_;
  QTimer reconnect_timer_;
  TNetworkWatch network_watch_;
  std::string lost_reason_;  // why the stream was lost, or why the last try failed
  TPlayState state_ = TPlayState::Idle;
  QString status_text_;
};

}  // namespace tavimo
