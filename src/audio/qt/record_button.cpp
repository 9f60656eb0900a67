// SPDX-License-Identifier: GPL-3.0-or-later
// ToggleRecording: a start by hand or a stop; RecordingEnding: the station's recorder asked
// to stop; the start watch's ticks.
#include "audio/qt/record_button.h"

namespace tavimo {

std::shared_ptr<TDownloadThread> ToggleRecording(TStreamRecorder& recorder, bool down, TLadioClass* station) {
  if (station == nullptr) return nullptr;
  if (down) return recorder.StartRecording(*station, {});
  recorder.StopRecording(*station);
  return nullptr;
}

bool RecordingEnding(const TLadioClass& station) {
  const auto present = std::dynamic_pointer_cast<TDownloadThread>(station.Recorder());
  return present && present->StopRequested() && !present->Ended();
}

TRecordingStartWatch::TRecordingStartWatch(QObject* parent) : QObject(parent) {
  tick_.setInterval(10);
  connect(&tick_, &QTimer::timeout, this, &TRecordingStartWatch::Look);
}

void TRecordingStartWatch::Watch(std::shared_ptr<TDownloadThread> recording,
                                 std::function<void(bool running)> settled) {
  recording_ = std::move(recording);
  settled_ = std::move(settled);
  tick_.start();
  Look();
}

void TRecordingStartWatch::Forget() {
  tick_.stop();
  recording_.reset();
  settled_ = nullptr;
}

void TRecordingStartWatch::Look() {
  if (!recording_) return Forget();
  // The recorder, not the station, is watched: the station may leave the headline meanwhile.
  if (!recording_->Running() && !recording_->Ended()) return;
  const bool running = recording_->Running();
  const std::function<void(bool)> settled = std::move(settled_);
  Forget();
  if (settled) settled(running);
}

}  // namespace tavimo
