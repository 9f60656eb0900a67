// SPDX-License-Identifier: GPL-3.0-or-later
// The record button's steps (ToolRecord) over the recorder, and the watch that tells the
// button when a started recording runs or has already ended, without waiting for it.
// Tested by tests/audio/qt/record_button_test.cpp.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "audio/stream_recorder.h"
#include "directory/station.h"

namespace tavimo {

// `down` is the state a press has just given ToolRecord; `station` the selection (null:
// none). The caller holds the table's lock. Returns the recording started by hand (or the
// one already running), null after a release or without a selection.
std::shared_ptr<TDownloadThread> ToggleRecording(TStreamRecorder& recorder, bool down, TLadioClass* station);

// The station's recording was asked to end and has not ended yet: a start now would get
// that recording back, so a new one waits until it has ended. The caller holds the table's
// lock.
bool RecordingEnding(const TLadioClass& station);

// Looks at one recording every 10 ms until it runs or has ended, then tells `settled`
// whether it runs, once. The recording's state is its own: no lock is taken.
class TRecordingStartWatch : public QObject {
 public:
  explicit TRecordingStartWatch(QObject* parent = nullptr);
  // Replaces the recording watched before, which is told nothing more.
  void Watch(std::shared_ptr<TDownloadThread> recording, std::function<void(bool running)> settled);
  void Forget();
  bool Watching() const { return recording_ != nullptr; }

 private:
  void Look();

  std::shared_ptr<TDownloadThread> recording_;
  std::function<void(bool)> settled_;
  QTimer tick_;
};

}  // namespace tavimo
