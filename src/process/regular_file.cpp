// SPDX-License-Identifier: GPL-3.0-or-later
// The non-blocking open, the type check on the descriptor itself (a path checked before the
// open could be swapped in between) and the read loop.
#include "process/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavimo {

TFileDescriptor::~TFileDescriptor() {
  if (fd_ >= 0) close(fd_);
}

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

TFileDescriptor OpenRegularFile(const std::string& path, int flags, int& error, mode_t mode) {
  TFileDescriptor file(open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
  if (!file) {
    error = errno;
    // A FIFO without a reader (ENXIO for a writer) or a socket fails here: say what it is.
    struct stat status {};
    if (error != ENOENT && stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
      error = kNotRegularFile;
    }
    return {};
  }
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) {
    error = errno;
    return {};
  }
  if (!S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? EISDIR : kNotRegularFile;
    return {};
  }
  const int status_flags = fcntl(file.Get(), F_GETFL);
  if (status_flags < 0 || fcntl(file.Get(), F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
    error = errno;
    return {};
  }
  error = 0;
  return file;
}

std::string FileErrorText(int error) {
  if (error == kNotRegularFile) return "通常のファイルではありません";
  return std::strerror(error);
}

bool ReadToEnd(int fd, std::string& text, int& error, std::size_t limit) {
  char buffer[65536];
  while (limit > 0) {
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    limit -= static_cast<std::size_t>(n);
  }
  error = 0;
  return true;
}

}  // namespace tavimo
