// TStreamRecorder: the station's recorder slot filled once, the recording's parameters
// taken from its fields.
#include "audio/stream_recorder.h"

#include <utility>

#include "audio/recording_file_name.h"
#include "audio/safe_file_name.h"
#include "directory/station_key.h"

namespace tavimo {

TStreamRecorder::TStreamRecorder(std::string recording_folder)
    : recording_folder_(std::move(recording_folder)) {}

std::shared_ptr<TDownloadThread> TStreamRecorder::StartRecording(TLadioClass& station,
                                                                 std::string_view folder,
                                                                 bool automatic) {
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
  job.Failures = failures_;
  job.StallTimeout = stall_timeout_;
  job.Reconnect = reconnect_;
  job.ActiveCount = active_;
  job.Automatic = automatic;
  auto recorder = std::make_shared<TDownloadThread>(std::move(job));
  station.SetRecorder(recorder);
  return recorder;
}

void TStreamRecorder::SetStallTimeout(std::chrono::milliseconds timeout) {
  std::lock_guard lock(start_mutex_);
  stall_timeout_ = timeout;
}

void TStreamRecorder::SetReconnect(bool reconnect) {
  std::lock_guard lock(start_mutex_);
  reconnect_ = reconnect;
}

void TStreamRecorder::StopRecording(TLadioClass& station) {
  if (const auto recorder = station.Recorder()) recorder->RequestStop();
}

}  // namespace tavimo
