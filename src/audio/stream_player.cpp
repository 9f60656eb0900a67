// TStreamPlayer: the play button's steps in the order the list's marks rely on.
#include "audio/stream_player.h"

#include <utility>

#include "directory/station_key.h"
#include "text/cp932.h"

namespace tavimo {

TStreamPlayer::TStreamPlayer(TAudioOutput output, std::function<void()> repaint_list)
    : engine_(std::move(output)), repaint_list_(std::move(repaint_list)) {
  engine_.Init();  // a failure only means that nothing sounds later
}

TStreamPlayer::~TStreamPlayer() {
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
      const std::string url = station->StreamURL();
      play_stream_ = kind == TStreamKind::AAC ? engine_.AacStreamCreateURL(url)
                                              : engine_.StreamCreateURL(url);
      engine_.Start();
      engine_.ChannelPlay(play_stream_);
      playing_key_ = selected_key;
    }
  } else if (play_stream_ != 0) {
    playing_key_.clear();
    engine_.Stop();
    engine_.StreamFree(play_stream_);
  }
  if (repaint_list_) repaint_list_();
  return shown_down;
}

bool TStreamPlayer::GetFFT(std::span<float, kFftBins> magnitudes) {
  if (play_stream_ == 0 || engine_.ChannelIsActive(play_stream_) == TChannelState::Stopped) {
    return false;
  }
  engine_.ChannelGetFFT(play_stream_, magnitudes);
  return true;
}

}  // namespace tavimo
