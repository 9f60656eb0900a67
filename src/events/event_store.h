// SPDX-License-Identifier: GPL-3.0-or-later
// Events.ini on disk: read once at start, written once at the end through a temporary file
// beside the file written (a link's target) that is renamed over it, so a failed write loses
// nothing; content that is no rule is kept once in Events.ini.bak.
// Tested by tests/events/event_store_test.cpp.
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

// Replaces the file (a symbolic link's final target) with the canonical text of `rules`.
// Raises EEventStore on any failure, and the old file is then as it was.
void SaveEvents(const std::filesystem::path& file_name, std::span<const TEventClass> rules);

// The file a save writes: `file_name`, or the final target of the link it is.
std::filesystem::path FileWrittenFor(const std::filesystem::path& file_name);

// Where a file the save would lose content of is kept: the file written + ".bak".
std::filesystem::path BackupFileName(const std::filesystem::path& file_name);

// Removes the temporary files of saves that were killed: plain files beside the file
// written, named after it or its backup + ".tavimo-save-" + six of mkstemp's letters and
// digits.
void RemoveLeftoverTemporaries(const std::filesystem::path& file_name);

// The rule list's file: loaded once at start, saved once at the end. A file that exists but
// could not be read is never written over, so the rules it holds are not lost. A file whose
// bytes are not the canonical text of the rules read from it is copied to BackupFileName()
// before the save writes over it, and Load says so.
class TEventStore {
 public:
  explicit TEventStore(std::filesystem::path file_name);

  // Removes leftovers of killed saves and replaces the list with the file's rules; the UTF-8
  // message of a failure or of a file that will be kept, else empty.
  std::string Load(TEventList& rules);
  // Writes the list; the UTF-8 message of a failure or of a file kept, else empty.
  std::string Save(const TEventList& rules);
  // Whether the end's save can replace the file, said at the start: a temporary is made and
  // removed beside the file written, as the save makes one (a read-only folder or file
  // system, no permission, a missing folder). The UTF-8 message naming the folder and the
  // system's reason, else empty; empty too after a Load that keeps the file (it said so).
  std::string SaveProblem() const;

  const std::filesystem::path& FileName() const { return file_name_; }

 private:
  std::filesystem::path file_name_;
  bool keep_file_ = false;  // the file existed but could not be read
  bool back_up_ = false;    // the file holds what its rules' text would not write again
};

}  // namespace tavimo
