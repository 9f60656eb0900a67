// The in-program player of the main window: the stream of the station now playing, its key,
// the volume slider's effect and the play button's steps, over the audio engine, whose
// reports come back to the UI thread as queued calls.
// Tested by tests/audio/stream_player_test.cpp.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "audio/audio_engine.h"
#include "directory/station.h"

namespace tavimo {

// Connecting: a press has begun opening a stream; Playing: it plays; Idle otherwise. Idle
// with an empty PlayingKey means nothing sounds and the play button shows up.
enum class TPlayState { Idle, Connecting, Playing };

class TStreamPlayer : public QObject {
  Q_OBJECT

 public:
  // Opens the output (the window's creation). `repaint_list` repaints the station list, so
  // that the playing mark follows PlayingKey. Lives on the UI thread.
  TStreamPlayer(TAudioOutput output, std::function<void()> repaint_list, QObject* parent = nullptr);
  // The playing or opening stream is freed before the output is released; waits for the
  // engine's NULL transitions, nothing else.
  ~TStreamPlayer() override;
  TStreamPlayer(const TStreamPlayer&) = delete;
  TStreamPlayer& operator=(const TStreamPlayer&) = delete;

  // TrackBar1's change, and once at start with its position 50.
  void TrackBar1Change(int position);

  // `down` is the state the click has just given ToolPlay; `station` and `selected_key`
  // are the selection (station null: none), read during the call only. Returns the state
  // ToolPlay must show: up again when nothing is selected or no stream can be made. Down
  // with a selection stops what plays and begins opening the station's stream (Connecting);
  // the stream plays once it is ready, and PlayingKey becomes `selected_key` then. A failed
  // open leaves PlayingKey empty, goes Idle and reports Failed. Up stops what plays, also
  // with no selection, and gives up a stream still opening. Never waits for the network.
  bool ToolPlayClick(bool down, const TLadioClass* station, std::string_view selected_key);

  // The spectrum graph's reading: false when nothing plays (no stream, or it is not active).
  bool GetFFT(std::span<float, kFftBins> magnitudes);

  // True while the stream of the station `key` plays or opens.
  bool Sounds(std::string_view key) const;
  TPlayState State() const { return state_; }
  TStreamHandle PlayStream() const { return play_stream_; }
  std::string PlayingKey() const { return playing_key_; }
  TAudioEngine& Engine() { return engine_; }

 signals:
  void StateChanged(tavimo::TPlayState state);
  // A stream that could not be opened ("ストリームを開けません: " and GStreamer's text), or
  // one that failed while it played (GStreamer's text). Also written to stderr.
  void Failed(const QString& message);

 private:
  void OnStreamEvent(TStreamHandle handle, TStreamEvent event, const std::string& error);
  void SetState(TPlayState state);
  void Report(const std::string& message);

  TAudioEngine engine_;
  std::function<void()> repaint_list_;
  // The stream last created; after a stop it keeps the freed handle, which every engine
  // call answers as invalid. 0 after a failed open.
  TStreamHandle play_stream_ = 0;
  std::string playing_key_;
  std::string opening_key_;  // the key of the press whose stream is opening
  TPlayState state_ = TPlayState::Idle;
};

}  // namespace tavimo
