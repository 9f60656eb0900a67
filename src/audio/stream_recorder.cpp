// SPDX-License-Identifier: GPL-3.0-or-later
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
  Keep(station, *recorder, automatic);
  return recorder;
}

void TStreamRecorder::Keep(const TLadioClass& station, const TDownloadThread& recording, bool automatic) {
  Started started{0, std::string(station.FieldValue("NAM")), std::string(station.FieldValue("BIT")),
                  automatic, recording.SharedState()};
  std::lock_guard lock(started_mutex_);
  started.Id = ++last_id_;
  started_.push_back(std::move(started));
  // The oldest ended ones go once more than kKeptEnded have ended.
  std::size_t ended = 0;
  for (const Started& kept : started_) ended += kept.State->ended ? 1 : 0;
  for (auto it = started_.begin(); ended > kKeptEnded && it != started_.end();) {
    if (it->State->ended) {
      it = started_.erase(it);
      --ended;
    } else {
      ++it;
    }
  }
}

std::vector<TStreamRecorder::TRecording> TStreamRecorder::Recordings() const {
  std::vector<TRecording> recordings;
  std::lock_guard lock(started_mutex_);
  recordings.reserve(started_.size());
  for (const Started& kept : started_)
    recordings.push_back({kept.Id, kept.Name, kept.Bit, kept.Automatic, TDownloadThread::ReadProgress(*kept.State)});
  return recordings;
}

bool TStreamRecorder::StopRecording(std::uint64_t id) {
  std::lock_guard lock(started_mutex_);
  for (const Started& kept : started_) {
    if (kept.Id != id) continue;
    if (kept.State->ended) return false;
    kept.State->stop = true;  // what TDownloadThread::RequestStop does
    return true;
  }
  return false;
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
