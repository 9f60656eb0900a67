// TOnAirHistory: history.tsv in the program folder, one line for each rule notification
// (time, rule, station name, genre, DJ, station key), UTF-8 with tabs between the fields,
// kept to its last lines. Appended from the download thread, read by the window.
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
  bool operator==(const TOnAirEntry&) const = default;
};

class TOnAirHistory {
 public:
  static constexpr std::size_t kMaxLines = 10000;

  explicit TOnAirHistory(std::string path, std::size_t max_lines = kMaxLines);

  // Adds `entries` at the end; when the file passes its limit the oldest lines go. Tabs
  // and line breaks in the values become spaces. An error message (UTF-8), or empty.
  std::string Append(const std::vector<TOnAirEntry>& entries);
  // Every entry, oldest first; lines that are not entries are skipped.
  std::vector<TOnAirEntry> Read() const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::size_t max_lines_;
  mutable std::mutex mutex_;
  std::optional<std::size_t> lines_;  // counted at the first append
};

// The current local time as TOnAirEntry::Time has it.
std::string OnAirTimeNow();

}  // namespace tavimo
