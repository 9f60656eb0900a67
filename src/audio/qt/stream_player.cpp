// SPDX-License-Identifier: GPL-3.0-or-later
// TStreamPlayer: Play, Pause and Stop in the order the window's marks and MPRIS rely on (a
// key before the state whose receivers read it); the engine's reports run as queued calls
// on the player's thread, and so does reconnecting.
#include "audio/qt/stream_player.h"

#include <QMetaObject>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "directory/station_key.h"
#include "text/cp932.h"

namespace tavimo {

namespace {
constexpr char kCannotOpen[] = "ストリームを開けません: ";
constexpr char kGaveUp[] = "再接続できませんでした: ";
constexpr char kWaiting[] = "受信待ち…";
constexpr char kReconnecting[] = "再接続中… (%1)";
constexpr char kServerEnded[] = "the server ended the stream";
}  // namespace

TPlayerStation TPlayerStation::Of(const TLadioClass& station, std::string key) {
  TPlayerStation kept;
  kept.Key = std::move(key);
  kept.Url = station.StreamURL();
  // The player lower-cases TYPE, so audio/MPEG plays as MP3 here.
  kept.Aac = StreamKind(AsciiLower(station.FieldValue("TYPE"))) == TStreamKind::AAC;
  kept.Name = station.FieldValue("NAM");
  kept.Song = station.FieldValue("SONG");
  return kept;
}

TStreamPlayer::TStreamPlayer(TAudioOutput output, QObject* parent, TPlayerLimits limits)
    : QObject(parent),
      engine_(std::move(output), limits.stream),
      schedule_(limits.reconnect_budget, std::random_device{}()),
      network_watch_(QDBusConnection::systemBus()) {
  engine_.SetVolume(volume_);  // the output opens with the first stream
  reconnect_timer_.setSingleShot(true);
  connect(&reconnect_timer_, &QTimer::timeout, this, &TStreamPlayer::TryAgain);
  connect(&network_watch_, &TNetworkWatch::Returned, this, &TStreamPlayer::NetworkReturned);
}

TStreamPlayer::~TStreamPlayer() {
  // After StreamFree no report of the stream is posted; those posted already go with this
  // object, unrun.
  if (play_stream_ != 0) {
    engine_.Stop();
    engine_.StreamFree(play_stream_);
  }
  engine_.Free();
}

void TStreamPlayer::SetVolume(int volume) {
  volume = std::clamp(volume, 0, 100);
  if (volume == volume_) return;
  volume_ = volume;
  engine_.SetVolume(volume);
  emit VolumeChanged(volume);
}

bool TStreamPlayer::Play(TPlayerStation station) {
  const bool same = station.Key == station_.Key && station.Url == station_.Url;
  if (same && (state_ == TPlayState::Connecting || state_ == TPlayState::Playing ||
               state_ == TPlayState::Waiting || state_ == TPlayState::Reconnecting)) {
    SetStation(std::move(station));  // its name and song as given now
    NetworkReturned();  // a try to reconnect that waits runs at once
    return true;
  }
  CloseStream();
  playing_key_.clear();  // what played has stopped; the key comes with the sound
  SetStatusText({});
  SetStation(std::move(station));
  play_stream_ = Open();
  if (play_stream_ == 0) {
    SetStation({});
    SetState(TPlayState::Idle);
    Report(std::string(kCannotOpen) + (engine_.Failure().empty() ? "the pipeline could not be built" : engine_.Failure()));
    return false;
  }
  SetState(TPlayState::Connecting);
  return true;
}

void TStreamPlayer::Pause() {
  if (state_ == TPlayState::Idle || state_ == TPlayState::Paused) return;
  CloseStream();  // also a stream still opening: the station stays
  playing_key_.clear();
  SetStatusText({});
  SetState(TPlayState::Paused);
}

void TStreamPlayer::Stop() {
  CloseStream();
  playing_key_.clear();
  SetStatusText({});
  SetStation({});
  SetState(TPlayState::Idle);
}

void TStreamPlayer::Relisted(const TStationTable& table) {
  if (station_.Key.empty()) return;
  const int row = table.IndexOf(station_.Key);
  if (row < 0) return;
  const TLadioClass& record = table.Record(row);
  TPlayerStation listed = station_;
  listed.Name = record.FieldValue("NAM");
  listed.Song = record.FieldValue("SONG");
  SetStation(std::move(listed));
}

void TStreamPlayer::SetStation(TPlayerStation station) {
  if (station == station_) return;
  station_ = std::move(station);
  emit StationChanged();
}

TStreamHandle TStreamPlayer::Open() {
  // Called on the engine's worker: only a queued call to this object, which drops it if
  // this object is gone by then.
  TStreamCallback report = [this](TStreamHandle handle, TStreamEvent event, const std::string& error) {
    QMetaObject::invokeMethod(
        this, [this, handle, event, error] { OnStreamEvent(handle, event, error); },
        Qt::QueuedConnection);
  };
  if (!engine_.Init()) return 0;
  return station_.Aac ? engine_.AacStreamCreateURL(station_.Url, std::move(report))
                      : engine_.StreamCreateURL(station_.Url, std::move(report));
}

void TStreamPlayer::CloseStream() {
  reconnect_timer_.stop();
  FreeStream();
}

void TStreamPlayer::FreeStream() {
  if (play_stream_ == 0) return;
  engine_.Stop();
  engine_.StreamFree(play_stream_);  // the freed handle stays in play_stream_
}

void TStreamPlayer::OnStreamEvent(TStreamHandle handle, TStreamEvent event, const std::string& error) {
  if (handle != play_stream_) return;  // a stream given up since
  switch (event) {
    case TStreamEvent::Ready:
      if (state_ != TPlayState::Connecting && state_ != TPlayState::Reconnecting) return;
      engine_.Start();
      engine_.ChannelPlay(handle);
      playing_key_ = station_.Key;
      SetState(TPlayState::Playing);
      SetStatusText({});
      break;
    case TStreamEvent::Failed:
      if (state_ == TPlayState::Reconnecting) {
        engine_.StreamFree(handle);
        lost_reason_ = error;
        ScheduleTry(Clock::now());
        return;
      }
      if (state_ != TPlayState::Connecting) return;
      engine_.StreamFree(handle);
      play_stream_ = 0;
      playing_key_.clear();  // nothing sounds: no row is marked, and the button comes up
      SetStation({});
      SetState(TPlayState::Idle);
      Report(std::string(kCannotOpen) + error);
      break;
    case TStreamEvent::Waiting:
      if (state_ != TPlayState::Playing) return;
      SetState(TPlayState::Waiting);
      SetStatusText(QString::fromUtf8(kWaiting));
      return;  // the stream goes on when data comes
    case TStreamEvent::Resumed:
      if (state_ != TPlayState::Waiting) return;
      SetState(TPlayState::Playing);
      SetStatusText({});
      return;
    case TStreamEvent::Ended:
      if (state_ != TPlayState::Playing && state_ != TPlayState::Waiting) return;
      Lost(error.empty() ? kServerEnded : error);
      return;  // the station stays while the player tries again
  }
}

bool TStreamPlayer::Sounds(std::string_view key) const {
  return state_ != TPlayState::Idle && state_ != TPlayState::Paused && station_.Key == key;
}

void TStreamPlayer::Lost(const std::string& reason) {
  std::fprintf(stderr, "tavimo: the stream was lost (%s); trying again\n", reason.c_str());
  FreeStream();
  lost_reason_ = reason;
  const Clock::time_point now = Clock::now();
  schedule_.Begin(now);
  ScheduleTry(now);
}

void TStreamPlayer::ScheduleTry(Clock::time_point now) {
  const std::optional<Clock::time_point> next = schedule_.Next(now);
  if (!next) {
    play_stream_ = 0;
    playing_key_.clear();  // nothing sounds any more: the mark goes and the button comes up
    SetStation({});
    SetState(TPlayState::Idle);
    SetStatusText({});
    Report(kGaveUp + lost_reason_);
    return;
  }
  SetState(TPlayState::Reconnecting);
  SetStatusText(QString::fromUtf8(kReconnecting).arg(schedule_.Attempt()));
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
  reconnect_timer_.start(std::max<int>(0, static_cast<int>(wait.count())));
}

void TStreamPlayer::NetworkReturned() {
  if (state_ != TPlayState::Reconnecting || !reconnect_timer_.isActive()) return;  // a try runs
  reconnect_timer_.stop();
  TryAgain();
}

void TStreamPlayer::TryAgain() {
  if (state_ != TPlayState::Reconnecting) return;
  play_stream_ = Open();
  if (play_stream_ == 0) ScheduleTry(Clock::now());  // the output is gone: the budget decides
}

void TStreamPlayer::SetState(TPlayState state) {
  if (state == state_) return;
  state_ = state;
  emit StateChanged(state);
}

void TStreamPlayer::SetStatusText(const QString& text) {
  if (text == status_text_) return;
  status_text_ = text;
  emit StatusText(text);
}

void TStreamPlayer::Report(const std::string& message) {
  std::fprintf(stderr, "tavimo: %s\n", message.c_str());
  emit Failed(QString::fromStdString(message));
}

bool TStreamPlayer::GetFFT(std::span<float, kFftBins> magnitudes) {
  if (play_stream_ == 0 || engine_.ChannelIsActive(play_stream_) == TChannelState::Stopped) {
    return false;
  }
  engine_.ChannelGetFFT(play_stream_, magnitudes);
  return true;
}

}  // namespace tavimo
