// SPDX-License-Identifier: GPL-3.0-or-later
// Appending is one write of whole lines, cut back to the old length when it fails;
// passing the limit rewrites the kept lines through a temporary file that is renamed over
// the old one, so a failed write never loses the history. Only a regular file is opened,
// and only its last kMaxBytes are read.
#include "app/notices/on_air_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "events/event_store.h"
#include "process/regular_file.h"

namespace tavimo {
namespace {

std::string Field(std::string value) {
  for (char& c : value)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return value;
}

std::string Line(const TOnAirEntry& entry) {
  return Field(entry.Time) + '\t' + Field(entry.Rule) + '\t' + Field(entry.Name) + '\t' +
         Field(entry.Genre) + '\t' + Field(entry.Dj) + '\t' + Field(entry.Key) + '\t' + Field(entry.Tims);
}

std::string Failure(const std::string& path, int error) {
  return "放送履歴を書き込めません：" + path + "（" + FileErrorText(error) + "）";
}

bool WriteAll(int fd, const std::string& text, int& error) {
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The non-empty lines of the last `max_bytes` of the file (`size` long); a line the window
// starts inside of is left out. False with errno in `error` when a read fails.
bool TailLines(int fd, off_t size, std::size_t max_bytes, std::vector<std::string>& lines, int& error) {
  // From the byte before the window: when it ends a line, the window starts with a whole one.
  const off_t start = size > static_cast<off_t>(max_bytes) ? size - static_cast<off_t>(max_bytes) - 1 : 0;
  std::string text(static_cast<std::size_t>(size - start), '\0');
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = pread(fd, text.data() + done, text.size() - done, start + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) {
      text.resize(done);  // shorter than it was a moment ago
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  std::size_t begin = 0;
  if (start > 0) {
    const std::size_t first_end = text.find('\n');
    begin = first_end == std::string::npos ? text.size() : first_end + 1;
  }
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    if (end > begin) lines.emplace_back(text, begin, end - begin);
    begin = end + 1;
  }
  return true;
}

}  // namespace

TOnAirHistory::TOnAirHistory(std::string path, std::size_t max_lines, std::size_t max_bytes)
    : path_(std::move(path)), max_lines_(max_lines), max_bytes_(max_bytes) {}

TOnAirHistory::~TOnAirHistory() {
  if (const std::string failure = Write(); !failure.empty()) std::cerr << failure << '\n';
}

void TOnAirHistory::Add(std::vector<TOnAirEntry> entries) {
  std::lock_guard lock(added_mutex_);
  for (TOnAirEntry& entry : entries) added_.push_back(std::move(entry));
}

std::string TOnAirHistory::Write() {
  std::vector<TOnAirEntry> entries;
  {
    std::lock_guard lock(added_mutex_);
    std::swap(entries, added_);
  }
  if (entries.empty()) return {};
  std::lock_guard lock(file_mutex_);
  int error = 0;
  const TFileDescriptor file = OpenRegularFile(path_, O_RDWR | O_APPEND | O_CREAT, error);
  if (!file) return Failure(path_, error);
  struct stat before {};
  if (fstat(file.Get(), &before) != 0) return Failure(path_, errno);
  std::vector<std::string> lines;
  if (!lines_) {
    if (!TailLines(file.Get(), before.st_size, max_bytes_, lines, error)) return Failure(path_, error);
    lines_ = lines.size();
  }
  std::string text;
  for (const TOnAirEntry& entry : entries) text += Line(entry) + '\n';

  // A tenth of room past the limit, so a full history is not rewritten at every merge.
  const bool fits = *lines_ + entries.size() <= max_lines_ + max_lines_ / 10 &&
                    static_cast<std::size_t>(before.st_size) + text.size() <= max_bytes_;
  if (fits) {
    if (!WriteAll(file.Get(), text, error)) {
      // A full disk may have taken part of it: the next line must not join a half one.
      while (ftruncate(file.Get(), before.st_size) != 0 && errno == EINTR) {
      }
      return Failure(path_, error);
    }
    *lines_ += entries.size();
    return {};
  }
  if (lines.empty() && !TailLines(file.Get(), before.st_size, max_bytes_, lines, error))
    return Failure(path_, error);
  for (const TOnAirEntry& entry : entries) lines.push_back(Line(entry));
  return Trim(std::move(lines));
}

std::string TOnAirHistory::Trim(std::vector<std::string> lines) {
  std::size_t first = lines.size() > max_lines_ ? lines.size() - max_lines_ : 0;
  std::size_t bytes = 0;
  for (std::size_t i = first; i < lines.size(); ++i) bytes += lines[i].size() + 1;
  for (; first < lines.size() && bytes > max_bytes_; ++first) bytes -= lines[first].size() + 1;
  std::string kept;
  kept.reserve(bytes);
  for (std::size_t i = first; i < lines.size(); ++i) kept += lines[i] + '\n';

  // The link's target is replaced, not the link, as the rules' file is.
  const std::string target = FileWrittenFor(path_).string();
  struct stat old {};
  const mode_t mode = stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644;
  const std::string temporary = target + ".tmp";
  int error = 0;
  {
    const TFileDescriptor file =
        OpenRegularFile(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, error, 0600);
    if (!file) return Failure(temporary, error);
    if (!WriteAll(file.Get(), kept, error) || fchmod(file.Get(), mode) != 0 || fsync(file.Get()) != 0) {
      if (error == 0) error = errno;
      unlink(temporary.c_str());
      return Failure(temporary, error);
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    unlink(temporary.c_str());
    return Failure(path_, error);
  }
  lines_ = lines.size() - first;
  return {};
}

std::vector<TOnAirEntry> TOnAirHistory::Read() const {
  std::lock_guard lock(file_mutex_);
  std::vector<TOnAirEntry> entries;
  int error = 0;
  const TFileDescriptor file = OpenRegularFile(path_, O_RDONLY, error);
  struct stat status {};
  std::vector<std::string> lines;
  if (!file || fstat(file.Get(), &status) != 0 ||
      !TailLines(file.Get(), status.st_size, max_bytes_, lines, error))
    return entries;
  const std::size_t first = lines.size() > max_lines_ ? lines.size() - max_lines_ : 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    // Older copies wrote no TIMS.
    if (fields.size() != 6 && fields.size() != 7) continue;
    fields.resize(7);
    entries.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]});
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
