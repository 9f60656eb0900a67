// TStreamRecorder: the station's recorder slot filled once, the recording's parameters
// taken from its fields.
#include "audio/stream_recorder.h"

#include <QEventLoop>
#include <QTimer>
#include <utility>

#include "audio/recording_file_name.h"
#include "audio/safe_file_name.h"
#include "directory/station_key.h"

namespace tavimo {

TStreamRecorder::TStreamRecorder(std::string recording_folder)
    : recording_folder_(std::move(recording_folder)) {}

std::shared_ptr<TDownloadThread> TStreamRecorder::StartRecording(TLadioClass& station,
                                                                 std::string_view folder) {
  std::lock_guard lock(start_mutex_);
  if (auto present = std::dynamic_pointer_cast<TDownloadThread>(station.Recorder());
      present && !present->Ended()) {
    return present;
  }
  TRecordingJob job;
  // Only the program's own recording folder is made when missing; a rule's must exist.
  job.CreateFolder = folder.empty() || folder == recording_folder_;
  job.Folder = folder.empty() ? recording_folder_ : std::string(folder);
  // The recorder takes TYPE as stored: audio/MPEG is no MP3 here.
  job.Extension = RecordingExtension(StreamKind(station.FieldValue("TYPE")));
  job.Url = station.StreamURL();
  job.BaseName = SafeFileName(station.FieldValue("NAM"));
  auto recorder = std::make_shared<TDownloadThread>(std::move(job));
  station.SetRecorder(recorder);
  return recorder;
}

void TStreamRecorder::StopRecording(TLadioClass& station) {
  if (const auto recorder = station.Recorder()) recorder->RequestStop();
}

bool TStreamRecorder::ToolRecordClick(bool down, TLadioClass* station,
                                      std::recursive_mutex& table_mutex,
                                      const std::function<void()>& repaint_list) {
  if (station == nullptr) return false;
  if (down) {
    std::shared_ptr<TDownloadThread> recorder;
    {
      std::lock_guard lock(table_mutex);
      recorder = StartRecording(*station, {});
    }
    // The recorder, not the station, is watched: the station may leave the headline
    // while the events run.
    while (!recorder->Running() && !recorder->Ended()) {
      QEventLoop pause;  // handles the window's events for 10 ms between tests
      QTimer::singleShot(10, &pause, &QEventLoop::quit);
      pause.exec();
    }
  } else {
    std::lock_guard lock(table_mutex);
    StopRecording(*station);
  }
  if (repaint_list) repaint_list();
  return down;
}

}  // namespace tavimo
