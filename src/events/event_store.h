// Events.ini on disk: read once at start, written once at the end through a temporary file
// in the same folder that is renamed over the old one, so a failed write loses nothing.
// Tested by tests/events_core/event_store_test.cpp.
#pragma once

#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "events/event_class.h"
#include "events/event_list.h"

namespace tavimo {

// A file that could not be read or written. The message is UTF-8, for the status bar's
// last panel and standard error.
class EEventStore : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `ProgramFolder` + "Events.ini".
std::filesystem::path EventsFileName(const std::filesystem::path& program_folder);

// The rules of the file; none when it does not exist. Raises EEventStore when it exists
// but cannot be read.
std::vector<TEventClass> LoadEvents(const std::filesystem::path& file_name);

// Replaces the file with the canonical text of `rules`. Raises EEventStore on any failure,
// and the old file is then as it was.
void SaveEvents(const std::filesystem::path& file_name, std::span<const TEventClass> rules);

// The rule list's file: loaded once at start, saved once at the end. A file that exists but
// could not be read is never written over, so the rules it holds are not lost.
class TEventStore {
 public:
  explicit TEventStore(std::filesystem::path file_name);

  // Replaces the list with the file's rules; the UTF-8 message of a failure, else empty.
  std::string Load(TEventList& rules);
  // Writes the list; the UTF-8 message of a failure or of a file kept, else empty.
  std::string Save(const TEventList& rules) const;

  const std::filesystem::path& FileName() const { return file_name_; }

 private:
  std::filesystem::path file_name_;
  bool keep_file_ = false;  // the file existed but could not be read
};

}  // namespace tavimo
