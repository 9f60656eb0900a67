// Appending is one write; passing the limit rewrites the kept lines through a temporary
// file that is renamed over the old one, so a failed write never loses the history.
#include "app/notices/on_air_history.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tavimo {
namespace {

std::string Field(std::string value) {
  for (char& c : value)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return value;
}

std::string Line(const TOnAirEntry& entry) {
  return Field(entry.Time) + '\t' + Field(entry.Rule) + '\t' + Field(entry.Name) + '\t' +
         Field(entry.Genre) + '\t' + Field(entry.Dj) + '\t' + Field(entry.Key) + '\n';
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path, std::ios::binary);
  for (std::string line; std::getline(file, line);)
    if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string Failure(const std::string& path, int error) {
  return "放送履歴を書き込めません：" + path + "（" +
         std::error_code(error, std::generic_category()).message() + "）";
}

bool WriteAll(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace

TOnAirHistory::TOnAirHistory(std::string path, std::size_t max_lines)
    : path_(std::move(path)), max_lines_(max_lines) {}

std::string TOnAirHistory::Append(const std::vector<TOnAirEntry>& entries) {
  if (entries.empty()) return {};
  std::lock_guard lock(mutex_);
  if (!lines_) lines_ = ReadLines(path_).size();
  std::string text;
  for (const TOnAirEntry& entry : entries) text += Line(entry);

  if (*lines_ + entries.size() <= max_lines_) {
    std::FILE* file = std::fopen(path_.c_str(), "ab");
    if (file == nullptr) return Failure(path_, errno);
    const bool written = WriteAll(file, text);
    const int error = errno;
    if (std::fclose(file) != 0 || !written) return Failure(path_, written ? errno : error);
    *lines_ += entries.size();
    return {};
  }

  std::vector<std::string> lines = ReadLines(path_);
  std::istringstream added(text);
  for (std::string line; std::getline(added, line);) lines.push_back(std::move(line));
  const std::size_t first = lines.size() > max_lines_ ? lines.size() - max_lines_ : 0;
  std::string kept;
  for (std::size_t i = first; i < lines.size(); ++i) kept += lines[i] + '\n';
  const std::string temporary = path_ + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return Failure(temporary, errno);
  const bool written = WriteAll(file, kept);
  const int error = errno;
  if (std::fclose(file) != 0 || !written) {
    std::remove(temporary.c_str());
    return Failure(temporary, written ? errno : error);
  }
  if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
    const int rename_error = errno;
    std::remove(temporary.c_str());
    return Failure(path_, rename_error);
  }
  lines_ = lines.size() - first;
  return {};
}

std::vector<TOnAirEntry> TOnAirHistory::Read() const {
  std::lock_guard lock(mutex_);
  std::vector<TOnAirEntry> entries;
  for (const std::string& line : ReadLines(path_)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() != 6) continue;
    entries.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
  }
  return entries;
}

std::string OnAirTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace tavimo
