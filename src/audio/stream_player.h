// The in-program player of the main window: the stream of the station now playing, its key,
// the volume slider's effect and the play button's steps, over the audio engine.
// Tested by tests/audio/stream_player_test.cpp.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "audio/audio_engine.h"
#include "directory/station.h"

namespace tavimo {

class TStreamPlayer {
 public:
  // Opens the output (the window's creation). `repaint_list` repaints the station list, so
  // that the playing mark follows PlayingKey.
  TStreamPlayer(TAudioOutput output, std::function<void()> repaint_list);
  // The window's destruction: the playing stream is stopped and freed before the output
  // is released.
  ~TStreamPlayer();
  TStreamPlayer(const TStreamPlayer&) = delete;
  TStreamPlayer& operator=(const TStreamPlayer&) = delete;

  // TrackBar1's change, and once at start with its position 50.
  void TrackBar1Change(int position);

  // `down` is the state the click has just given ToolPlay; `station` and `selected_key`
  // are the selection (station null: none). Returns the state ToolPlay must show: up
  // again when nothing is selected. Blocks while a stream opens (at most 5 s). The caller
  // keeps the station's fields from changing during the call (the station table's lock).
  bool ToolPlayClick(bool down, const TLadioClass* station, std::string_view selected_key);

  // The spectrum graph's reading: false when nothing plays (no stream, or it is not active).
  bool GetFFT(std::span<float, kFftBins> magnitudes);

  TStreamHandle PlayStream() const { return play_stream_; }
  const std::string& PlayingKey() const { return playing_key_; }
  TAudioEngine& Engine() { return engine_; }

 private:
  TAudioEngine engine_;
  std::function<void()> repaint_list_;
  // The stream last created; after a stop it keeps the freed handle, which every engine
  // call answers as invalid.
  TStreamHandle play_stream_ = 0;
  std::string playing_key_;
};

}  // namespace tavimo
