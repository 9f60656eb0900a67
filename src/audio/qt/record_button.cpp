// ToolRecordClick: a start, then 10 ms pauses of the window's event loop until the
// recorder runs or has ended; RecordingEnding: the station's recorder asked to stop.
#include "audio/qt/record_button.h"

#include <QEventLoop>
#include <QTimer>

namespace tavimo {

bool ToolRecordClick(TStreamRecorder& recorder, bool down, TLadioClass* station,
                     std::recursive_mutex& table_mutex, const std::function<void()>& repaint_list) {
  if (station == nullptr) return false;
  if (down) {
    std::shared_ptr<TDownloadThread> recording;
    {
      std::lock_guard lock(table_mutex);
      recording = recorder.StartRecording(*station, {});
    }
    // The recorder, not the station, is watched: the station may leave the headline
    // while the events run.
    while (!recording->Running() && !recording->Ended()) {
      QEventLoop pause;  // handles the window's events for 10 ms between tests
      QTimer::singleShot(10, &pause, &QEventLoop::quit);
      pause.exec();
    }
    down = recording->Running();
  } else {
    std::lock_guard lock(table_mutex);
    recorder.StopRecording(*station);
  }
  if (repaint_list) repaint_list();
  return down;
}

bool RecordingEnding(const TLadioClass& station) {
  const auto present = std::dynamic_pointer_cast<TDownloadThread>(station.Recorder());
  return present && present->StopRequested() && !present->Ended();
}

}  // namespace tavimo
