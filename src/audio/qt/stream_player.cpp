// TStreamPlayer: the play button's steps in the order the list's marks rely on; the
// engine's reports run as queued calls on the player's thread, and so does reconnecting.
#include "audio/qt/stream_player.h"

#include <QMetaObject>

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

TStreamPlayer::TStreamPlayer(TAudioOutput output, std::function<void()> repaint_list, QObject* parent,
                             TPlayerLimits limits)
    : QObject(parent),
      engine_(std::move(output), limits.stream),
      repaint_list_(std::move(repaint_list)),
      schedule_(limits.reconnect_budget, std::random_device{}()),
      network_watch_(QDBusConnection::systemBus()) {
  engine_.Init();  // a failure only means that nothing sounds later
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

void TStreamPlayer::TrackBar1Change(int position) { engine_.SetVolume(position); }

bool TStreamPlayer::ToolPlayClick(bool down, const TLadioClass* station,
                                  std::string_view selected_key) {
  bool shown_down = down;
  reconnect_timer_.stop();  // whatever the press, a pending try is given up
  if (down) {
    if (station == nullptr) {
      shown_down = false;
    } else {
      // The player lower-cases TYPE, so audio/MPEG plays as MP3 here.
      aac_ = StreamKind(AsciiLower(station->FieldValue("TYPE"))) == TStreamKind::AAC;
      url_ = station->StreamURL();
      FreeStream();
      playing_key_.clear();  // what played has stopped; the new key comes with the result
      play_stream_ = Open();
      if (play_stream_ != 0) {
        opening_key_ = selected_key;
        SetState(TPlayState::Connecting);
      } else {
        shown_down = false;  // nothing can sound: no mark, the button comes up
        SetState(TPlayState::Idle);
        Report(std::string(kCannotOpen) + "the audio output is not open (no sink element)");
      }
    }
  } else {
    FreeStream();  // also gives up a stream still opening, or a try to reconnect
    playing_key_.clear();  // before the state, whose receivers read it
    SetState(TPlayState::Idle);
  }
  SetStatusText({});
  if (!down) playing_key_.clear();
  if (repaint_list_) repaint_list_();
  return shown_down;
}

TStreamHandle TStreamPlayer::Open() {
  // Called on the engine's worker: only a queued call to this object, which drops it if
  // this object is gone by then.
  TStreamCallback report = [this](TStreamHandle handle, TStreamEvent event, const std::string& error) {
    QMetaObject::invokeMethod(
        this, [this, handle, event, error] { OnStreamEvent(handle, event, error); },
        Qt::QueuedConnection);
  };
  return aac_ ? engine_.AacStreamCreateURL(url_, std::move(report))
              : engine_.StreamCreateURL(url_, std::move(report));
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
      if (state_ == TPlayState::Connecting) playing_key_ = opening_key_;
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
      opening_key_.clear();
      SetState(TPlayState::Idle);
      Report(std::string(kCannotOpen) + error);
      break;
    case TStreamEvent::Waiting:
      if (state_ != TPlayState::Playing) return;
      SetState(TPlayState::Waiting);
      SetStatusText(QString::fromUtf8(kWaiting));
      return;  // the mark stays: the stream goes on when data comes
    case TStreamEvent::Resumed:
      if (state_ != TPlayState::Waiting) return;
      SetState(TPlayState::Playing);
      SetStatusText({});
      return;
    case TStreamEvent::Ended:
      if (state_ != TPlayState::Playing && state_ != TPlayState::Waiting) return;
      Lost(error.empty() ? kServerEnded : error);
      return;  // the mark stays while the player tries again
  }
  if (repaint_list_) repaint_list_();
}

bool TStreamPlayer::Sounds(std::string_view key) const {
  // Waiting for data and reconnecting keep the station that played.
  if (state_ == TPlayState::Connecting) return opening_key_ == key;
  return state_ != TPlayState::Idle && playing_key_ == key;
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
    SetState(TPlayState::Idle);
    SetStatusText({});
    Report(kGaveUp + lost_reason_);
    if (repaint_list_) repaint_list_();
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
