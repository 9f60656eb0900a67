// The in-program player of the main window: the stream of the station now playing, its key,
// the volume slider's effect and the play button's steps, over the audio engine, whose
// reports come back to the UI thread as queued calls.
// Tested by tests/audio/qt/stream_player_test.cpp.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "audio/audio_engine.h"
#include "audio/qt/network_watch.h"
#include "audio/reconnect_schedule.h"
#include "directory/station.h"

namespace tavimo {

// Connecting: a press has begun opening a stream; Playing: it plays; Waiting: it plays but
// waits for data; Reconnecting: it was lost and is being opened again (in both, nothing
// sounds and the mark stays); Idle otherwise. Idle with an empty PlayingKey means nothing
// sounds and the play button shows up.
enum class TPlayState { Idle, Connecting, Playing, Waiting, Reconnecting };

struct TPlayerLimits {
  TStreamLimits stream;  // the engine's stall limit
  std::chrono::milliseconds reconnect_budget = TReconnectSchedule::kBudget;
};

class TStreamPlayer : public QObject {
  Q_OBJECT

 public:
  // Opens the output (the window's creation). `repaint_list` repaints the station list, so
  // that the playing mark follows PlayingKey. Lives on the UI thread.
  TStreamPlayer(TAudioOutput output, std::function<void()> repaint_list, QObject* parent = nullptr,
                TPlayerLimits limits = {});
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
  // with no selection, and gives up a stream still opening or being reconnected. Never
  // waits for the network.
  // A playing stream that ends, fails or stalls without the user is opened again on the
  // reconnect schedule (Reconnecting); when the budget passes the player gives up: Idle,
  // PlayingKey empty, Failed with the last reason.
  bool ToolPlayClick(bool down, const TLadioClass* station, std::string_view selected_key);

  // The network is back or the machine woke up: a stream being reconnected is tried at
  // once instead of after its pause. Run by the player's watch of the system bus.
  void NetworkReturned();

  // The spectrum graph's reading: false when nothing plays (no stream, or it is not active).
  bool GetFFT(std::span<float, kFftBins> magnitudes);

  // True while the stream of the station `key` plays, opens, waits for data or reconnects.
  bool Sounds(std::string_view key) const;
  TPlayState State() const { return state_; }
  TStreamHandle PlayStream() const { return play_stream_; }
  std::string PlayingKey() const { return playing_key_; }
  TAudioEngine& Engine() { return engine_; }

 signals:
  void StateChanged(tavimo::TPlayState state);
  // What the status bar's last panel says of the playing stream: "受信待ち…" while it waits
  // for data, "再接続中… (n)" before and during the n-th try to open it again; empty when
  // it sounds again or stops.
  void StatusText(const QString& text);
  // A stream that could not be opened ("ストリームを開けません: " and GStreamer's text), or
  // one that failed while it played (GStreamer's text). Also written to stderr.
  void Failed(const QString& message);

 private:
  using Clock = TReconnectSchedule::Clock;

  TStreamHandle Open();  // the stream of url_, reporting to OnStreamEvent; 0 on failure
  void OnStreamEvent(TStreamHandle handle, TStreamEvent event, const std::string& error);
  void FreeStream();
  void Lost(const std::string& reason);  // the playing stream is gone: schedule a try
  void ScheduleTry(Clock::time_point now);
  void TryAgain();
  void SetState(TPlayState state);
  void SetStatusText(const QString& text);
  void Report(const std::string& message);

  TAudioEngine engine_;
  std::function<void()> repaint_list_;
  // The stream last created; after a stop it keeps the freed handle, which every engine
  // call answers as invalid. 0 after a failed open.
  TStreamHandle play_stream_ = 0;
  std::string playing_key_;
  std::string opening_key_;  // the key of the press whose stream is opening
  std::string url_;          // what the press opened, for reconnecting
  bool aac_ = false;
  TReconnectSchedule schedule_;
  QTimer reconnect_timer_;
  TNetworkWatch network_watch_;
  std::string lost_reason_;  // why the stream was lost, or why the last try failed
  TPlayState state_ = TPlayState::Idle;
  QString status_text_;
};

}  // namespace tavimo
