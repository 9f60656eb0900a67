// Reading and the replace-by-rename save of Events.ini.
#include "events/event_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "events/events_ini.h"

namespace tavimo {
namespace {

constexpr const char* kLoadFailed = "イベントを読み込めません";
constexpr const char* kSaveFailed = "イベントを保存できません";

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
  throw EEventStore(std::string(what) + ": " + path.string() + ": " + std::strerror(error));
}

// A descriptor closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }

 private:
  int fd_;
};

// Closes the descriptor and removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) : path_(target.string() + ".XXXXXX") {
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

}  // namespace

std::filesystem::path EventsFileName(const std::filesystem::path& program_folder) {
  return program_folder / "Events.ini";
}

std::vector<TEventClass> LoadEvents(const std::filesystem::path& file_name) {
  const FileDescriptor file(open(file_name.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    if (errno == ENOENT) return {};  // no file: no rules, and nothing to say
    Fail(kLoadFailed, file_name, errno);
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(file.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(kLoadFailed, file_name, errno);
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return ParseEvents(text);
}

void SaveEvents(const std::filesystem::path& file_name, std::span<const TEventClass> rules) {
  const std::string text = EventsText(rules);
  TemporaryFile temporary(file_name);
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t n = write(temporary.Fd(), text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(kSaveFailed, file_name, errno);
    written += static_cast<std::size_t>(n);
  }
  if (fchmod(temporary.Fd(), ModeFor(file_name)) != 0) Fail(kSaveFailed, file_name, errno);
  if (fsync(temporary.Fd()) != 0) Fail(kSaveFailed, file_name, errno);
  if (temporary.Close() != 0) Fail(kSaveFailed, file_name, errno);
  if (std::rename(temporary.Path().c_str(), file_name.c_str()) != 0)
    Fail(kSaveFailed, file_name, errno);
  temporary.Renamed();
}

TEventStore::TEventStore(std::filesystem::path file_name) : file_name_(std::move(file_name)) {}

std::string TEventStore::Load(TEventList& rules) {
  try {
    rules.Assign(LoadEvents(file_name_));
    keep_file_ = false;
    return {};
  } catch (const EEventStore& error) {
    // Saving over a file that could not be read would lose the rules it holds.
    keep_file_ = true;
    return error.what();
  }
}

std::string TEventStore::Save(const TEventList& rules) const {
  if (keep_file_)
    return "イベントを保存しませんでした（読み込めなかったファイルを残します）: " + file_name_.string();
  try {
    SaveEvents(file_name_, rules.Rules());
    return {};
  } catch (const EEventStore& error) {
    return error.what();
  }
}

}  // namespace tavimo
