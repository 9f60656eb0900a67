// SPDX-License-Identifier: GPL-3.0-or-later
// TOnAirHistory: history.tsv in the program folder, one line for each rule notification
// (time, rule, station name, genre, DJ, station key, the broadcast's start TIMS), UTF-8 with
// tabs between the fields, kept to its last lines; lines of older copies, without TIMS, read
// with it empty. The download thread adds entries, the user-interface thread writes
// them (a slow or odd file never holds up a merge) and reads the file back.
// Tested by tests/app/notices/on_air_history_test.cpp.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tavimo {

struct TOnAirEntry {
  std::string Time;  // "YYYY-MM-DD HH:MM:SS", local time
  std::string Rule, Name, Genre, Dj, Key;
  std::string Tims;  // the broadcast's start as the headline gives it
  bool operator==(const TOnAirEntry&) const = default;
};

class TOnAirHistory {
 public:
  static constexpr std::size_t kMaxLines = 10000;
  // What is read of the file, from its end: a history that grew past it by other hands
  // costs no more than this.
  static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

  explicit TOnAirHistory(std::string path, std::size_t max_lines = kMaxLines,
                         std::size_t max_bytes = kMaxBytes);
  ~TOnAirHistory();  // writes what was added and not yet written; a failure goes to stderr
  TOnAirHistory(const TOnAirHistory&) = delete;
  TOnAirHistory& operator=(const TOnAirHistory&) = delete;

  // Any thread: keeps `entries` for the next Write(); never touches the file.
  void Add(std::vector<TOnAirEntry> entries);
  // User-interface thread: appends what was added. Tabs and line breaks in the values
  // become spaces; an append that fails is cut back, so no half line stays. Past the limit
  // (by a tenth, or past kMaxBytes) the kept lines replace the file (a link's target)
  // through a renamed temporary. An error message (UTF-8), or empty.
  std::string Write();
  // The entries of the last lines (at most the limit, within kMaxBytes), oldest first; lines
  // that are not entries are skipped. None when the file is missing or no regular file.
  std::vector<TOnAirEntry> Read() const;

  const std::string& Path() const { return path_; }

 private:
  std::string Trim(std::vector<std::string> lines);

  std::string path_;
  std::size_t max_lines_;
  std::size_t max_bytes_;
  std::mutex added_mutex_;  // guards added_; never held while the file is used
  std::vector<TOnAirEntry> added_;
  mutable std::mutex file_mutex_;    // guards lines_ and the file's use
  std::optional<std::size_t> lines_;  // counted at the first write
};

// The current local time as TOnAirEntry::Time has it.
std::string OnAirTimeNow();

}  // namespace tavimo
