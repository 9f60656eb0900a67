// TStreamPlayer: the play button's steps in the order the list's marks rely on; the
// engine's reports run as queued calls on the player's thread.
#include "audio/stream_player.h"

#include <QMetaObject>

#include <cstdio>
#include <utility>

#include "directory/station_key.h"
#include "text/cp932.h"

namespace tavimo {

namespace {
constexpr char kCannotOpen[] = "ストリームを開けません: ";
}  // namespace

TStreamPlayer::TStreamPlayer(TAudioOutput output, std::function<void()> repaint_list, QObject* parent)
    : QObject(parent), engine_(std::move(output)), repaint_list_(std::move(repaint_list)) {
  engine_.Init();  // a failure only means that nothing sounds later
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
  if (down) {
    if (station == nullptr) {
      shown_down = false;
    } else {
      // The player lower-cases TYPE, so audio/MPEG plays as MP3 here.
      const TStreamKind kind = StreamKind(AsciiLower(station->FieldValue("TYPE")));
      if (play_stream_ != 0) {
        engine_.Stop();
        engine_.StreamFree(play_stream_);
      }
      playing_key_.clear();  // what played has stopped; the new key comes with the result
      const std::string url = station->StreamURL();
      // Called on the engine's worker: only a queued call to this object, which drops it
      // if this object is gone by then.
      TStreamCallback report = [this](TStreamHandle handle, TStreamEvent event, const std::string& error) {
        QMetaObject::invokeMethod(
            this, [this, handle, event, error] { OnStreamEvent(handle, event, error); },
            Qt::QueuedConnection);
      };
      play_stream_ = kind == TStreamKind::AAC ? engine_.AacStreamCreateURL(url, std::move(report))
                                              : engine_.StreamCreateURL(url, std::move(report));
      if (play_stream_ != 0) {
        opening_key_ = selected_key;
        SetState(TPlayState::Connecting);
      } else {
        shown_down = false;  // nothing can sound: no mark, the button comes up
        SetState(TPlayState::Idle);
        Report(std::string(kCannotOpen) + "the audio output is not open (no sink element)");
      }
    }
  } else if (play_stream_ != 0) {
    engine_.Stop();
    engine_.StreamFree(play_stream_);  // also gives up a stream still opening
    playing_key_.clear();  // before the state, whose receivers read it
    SetState(TPlayState::Idle);
  }
  if (!down) playing_key_.clear();
  if (repaint_list_) repaint_list_();
  return shown_down;
}

void TStreamPlayer::OnStreamEvent(TStreamHandle handle, TStreamEvent event, const std::string& error) {
  if (handle != play_stream_) return;  // a stream given up since
  switch (event) {
    case TStreamEvent::Ready:
      if (state_ != TPlayState::Connecting) return;
      engine_.Start();
      engine_.ChannelPlay(handle);
      playing_key_ = opening_key_;
      SetState(TPlayState::Playing);
      break;
    case TStreamEvent::Failed:
      if (state_ != TPlayState::Connecting) return;
      engine_.StreamFree(handle);
      play_stream_ = 0;
      playing_key_.clear();  // nothing sounds: no row is marked, and the button comes up
      opening_key_.clear();
      SetState(TPlayState::Idle);
      Report(std::string(kCannotOpen) + error);
      break;
    case TStreamEvent::Ended:
      SetState(TPlayState::Idle);
      if (!error.empty()) Report(error);
      return;  // the mark stays until the button is released
  }
  if (repaint_list_) repaint_list_();
}

bool TStreamPlayer::Sounds(std::string_view key) const {
  return (state_ == TPlayState::Playing && playing_key_ == key) ||
         (state_ == TPlayState::Connecting && opening_key_ == key);
}

void TStreamPlayer::SetState(TPlayState state) {
  if (state == state_) return;
  state_ = state;
  emit StateChanged(state);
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
