// The record button's steps (ToolRecord) over the recorder: the start waits for the
// recording, handling the window's events meanwhile.
// Tested by tests/audio/qt/record_button_test.cpp.
#pragma once

#include <functional>
#include <mutex>

#include "audio/stream_recorder.h"
#include "directory/station.h"

namespace tavimo {

// `down` is the state the click has just given ToolRecord; `station` the selection (null:
// none). A start waits, handling the application's events, until the recording runs or has
// already ended. `table_mutex` is held while the station is read, never during the wait.
// Returns the state ToolRecord must show: down only while the recording runs, so up after
// one that failed at once.
bool ToolRecordClick(TStreamRecorder& recorder, bool down, TLadioClass* station,
                     std::recursive_mutex& table_mutex, const std::function<void()>& repaint_list);

// The station's recording was asked to end and has not ended yet: a start now would get
// that recording back, so a new one waits until it has ended. The caller holds the table's
// lock.
bool RecordingEnding(const TLadioClass& station);

}  // namespace tavimo
