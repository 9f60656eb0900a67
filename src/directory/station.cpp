// Station record operations.
#include "directory/station.h"

#include "text/collation.h"
#include "text/cp932.h"

namespace tavimo {

namespace {

template <typename Entry>
std::string_view FindFieldValue(std::span<const Entry> fields, std::string_view name) {
  for (const std::string_view entry : fields) {
    const std::size_t equals = FindText(entry, "=");
    if (equals == std::string_view::npos) continue;
    if (EqualIgnoringCase(entry.substr(0, equals), name)) return entry.substr(equals + 1);
  }
  return {};
}

}  // namespace

std::string_view FieldValue(std::span<const std::string> fields, std::string_view name) {
  return FindFieldValue(fields, name);
}

std::string_view FieldValue(std::span<const std::string_view> fields, std::string_view name) {
  return FindFieldValue(fields, name);
}

TLadioClass::~TLadioClass() { StopRecording(); }

std::string_view TLadioClass::FieldValue(std::string_view name) const {
  return tavimo::FieldValue(Fields, name);
}

std::string TLadioClass::StreamURL() const {
  std::string url = "http://";
  url += FieldValue("srv");
  url += ':';
  url += FieldValue("prt");
  url += FieldValue("mnt");
  return url;
}

std::shared_ptr<TStationRecorder> TLadioClass::Recorder() const {
  std::lock_guard lock(recorder_mutex_);
  return recorder_;
}

void TLadioClass::SetRecorder(std::shared_ptr<TStationRecorder> recorder) {
  std::lock_guard lock(recorder_mutex_);
  recorder_ = std::move(recorder);
}

bool TLadioClass::IsRecording() const {
  const std::shared_ptr<TStationRecorder> recorder = Recorder();
  return recorder && recorder->Running();
}

void TLadioClass::StopRecording() {
  const std::shared_ptr<TStationRecorder> recorder = Recorder();
  if (recorder && recorder->Running()) recorder->RequestStop();
}

}  // namespace tavimo
