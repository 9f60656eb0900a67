// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and the replace-by-rename save of Events.ini.
#include "events/event_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "events/events_ini.h"
#include "process/regular_file.h"

namespace tavimo {
namespace {

constexpr const char* kLoadFailed = "イベントを読み込めません";
constexpr const char* kSaveFailed = "イベントを保存できません";

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
  throw EEventStore(std::string(what) + ": " + path.string() + ": " + std::strerror(error));
}

// What a temporary's name adds to the file it replaces. A name of our own, so that nothing
// the user keeps beside the file ("Events.ini.backup") is ever taken for a leftover.
constexpr const char* kTemporaryInfix = ".tavimo-save-";

// Closes the descriptor and removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target)
      : path_(target.string() + kTemporaryInfix + "XXXXXX") {
    fd_ = mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(kSaveFailed, target, errno);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!renamed_) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }
  void Renamed() { renamed_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool renamed_ = false;
};

// The process's file creation mask, read without setting it (umask() would change it for a
// moment under every other thread that creates files).
mode_t CurrentUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  unsigned mask = 022;
  if (status != nullptr) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
  }
  return static_cast<mode_t>(mask);
}

// The old file's permissions, or those a new file gets under the process's umask (the
// temporary file is made private).
mode_t ModeFor(const std::filesystem::path& target) {
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  return 0666 & ~CurrentUmask();
}

// The file's whole text; none when it does not exist. Only a regular file is read: a FIFO
// in its place would hold the start up for ever.
std::optional<std::string> ReadText(const std::filesystem::path& file_name) {
  int error = 0;
  const TFileDescriptor file = OpenRegularFile(file_name.string(), O_RDONLY, error);
  if (!file) {
    if (error == ENOENT) return std::nullopt;
    throw EEventStore(std::string(kLoadFailed) + ": " + file_name.string() + ": " + FileErrorText(error));
  }
  std::string text;
  if (!ReadToEnd(file.Get(), text, error)) Fail(kLoadFailed, file_name, error);
  return text;
}

// Writes `text` to a temporary file beside `target` (already resolved) and renames it over.
void ReplaceFile(const std::filesystem::path& target, std::string_view text, mode_t mode) {
  TemporaryFile temporary(target);
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t n = write(temporary.Fd(), text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(kSaveFailed, target, errno);
    written += static_cast<std::size_t>(n);
  }
  if (fchmod(temporary.Fd(), mode) != 0) Fail(kSaveFailed, target, errno);
  if (fsync(temporary.Fd()) != 0) Fail(kSaveFailed, target, errno);
  if (temporary.Close() != 0) Fail(kSaveFailed, target, errno);
  if (std::rename(temporary.Path().c_str(), target.c_str()) != 0) Fail(kSaveFailed, target, errno);
  temporary.Renamed();
}

// The characters mkstemp puts in place of XXXXXX.
bool IsTemporarySuffix(std::string_view suffix) {
  if (suffix.size() != 6) return false;
  for (const char c : suffix)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

std::filesystem::path FileWrittenFor(const std::filesystem::path& file_name) {
  std::filesystem::path path = file_name;
  std::error_code error;
  // As many links as the kernel follows in one path.
  for (int links = 0; links < 40 && std::filesystem::is_symlink(path, error); ++links) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

std::filesystem::path BackupFileName(const std::filesystem::path& file_name) {
  std::filesystem::path backup = FileWrittenFor(file_name);
  backup += ".bak";
  return backup;
}

void RemoveLeftoverTemporaries(const std::filesystem::path& file_name) {
  const std::filesystem::path target = FileWrittenFor(file_name);
  // The file's own temporaries and those of its backup.
  const std::string prefixes[] = {target.filename().string() + kTemporaryInfix,
                                  BackupFileName(file_name).filename().string() + kTemporaryInfix};
  const auto is_leftover = [&](std::string_view name) {
    for (const std::string& prefix : prefixes)
      if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix &&
          IsTemporarySuffix(name.substr(prefix.size())))
        return true;
    return false;
  };
  std::error_code error;
  std::filesystem::directory_iterator entries(
      target.parent_path().empty() ? "." : target.parent_path(), error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (!is_leftover(entries->path().filename().string())) continue;
    // Only plain files: a link or a folder of that name is not one of ours.
    struct stat entry {};
    if (lstat(entries->path().c_str(), &entry) == 0 && S_ISREG(entry.st_mode))
      unlink(entries->path().c_str());
  }
}

std::filesystem::path EventsFileName(const std::filesystem::path& program_folder) {
  return program_folder / "Events.ini";
}

std::vector<TEventClass> LoadEvents(const std::filesystem::path& file_name) {
  const std::optional<std::string> text = ReadText(file_name);
  return text ? ParseEvents(*text) : std::vector<TEventClass>();
}

void SaveEvents(const std::filesystem::path& file_name, std::span<const TEventClass> rules) {
  const std::filesystem::path target = FileWrittenFor(file_name);
  ReplaceFile(target, EventsText(rules), ModeFor(target));
}

TEventStore::TEventStore(std::filesystem::path file_name) : file_name_(std::move(file_name)) {}

std::string TEventStore::Load(TEventList& rules) {
  RemoveLeftoverTemporaries(file_name_);
  keep_file_ = false;
  back_up_ = false;
  try {
    const std::optional<std::string> text = ReadText(file_name_);
    std::vector<TEventClass> loaded = text ? ParseEvents(*text) : std::vector<TEventClass>();
    // Anything in the file that the canonical text of its rules would not write again (text
    // that is no rule, another encoding, comments, hand formatting) is kept once beside it.
    back_up_ = text && !text->empty() && EventsText(loaded) != *text;
    rules.Assign(std::move(loaded));
    if (!back_up_) return {};
    return "イベントのファイルは終了時に書き直されます。今の内容を " +
           BackupFileName(file_name_).string() + " に残します: " + file_name_.string();
  } catch (const EEventStore& error) {
    // Saving over a file that could not be read would lose the rules it holds.
    keep_file_ = true;
    return error.what();
  }
}

std::string TEventStore::SaveProblem() const {
  if (keep_file_) return {};
  const std::filesystem::path target = FileWrittenFor(file_name_);
  std::string name = target.string() + kTemporaryInfix + "XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    unlink(name.c_str());
    return {};
  }
  const int error = errno;
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  return "イベントの変更は保存されません（" + folder.string() + " にファイルを作れません: " +
         std::strerror(error) + "）: " + file_name_.string();
}

std::string TEventStore::Save(const TEventList& rules) {
  if (keep_file_)
    return "イベントを保存しませんでした（読み込めなかったファイルを残します）: " + file_name_.string();
  try {
    std::string said;
    if (back_up_) {
      // The old text is copied before anything is written over it; without a copy the
      // file is not saved over.
      const std::filesystem::path target = FileWrittenFor(file_name_);
      if (const std::optional<std::string> old = ReadText(target)) {
        ReplaceFile(BackupFileName(file_name_), *old, ModeFor(target));
        said = "元のイベントのファイルを残しました: " + BackupFileName(file_name_).string();
      }
      back_up_ = false;
    }
    SaveEvents(file_name_, rules.Rules());
    return said;
  } catch (const EEventStore& error) {
    return error.what();
  }
}

}  // namespace tavimo
