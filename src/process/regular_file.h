// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the files the program keeps (Events.ini, Settings.ini, history.tsv) only when they
// are regular files: a FIFO or a device in their place could block the open or every read,
// and with it the start, a refresh or the end. Tested by tests/process/regular_file_test.cpp.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tavimo {

// A descriptor, closed with its owner; move-only.
class TFileDescriptor {
 public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor();
  TFileDescriptor(TFileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept;

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The error of a path that exists but is neither a regular file nor a folder (a FIFO, a
// socket, a device). Not an errno value.
constexpr int kNotRegularFile = -1;

// `path` opened with `flags` (O_CLOEXEC is added; `mode` for O_CREAT) when it is, or the
// open makes it, a regular file. The open itself never waits (O_NONBLOCK, cleared again once
// the type is known). Otherwise an empty descriptor and `error` is errno (EISDIR for a
// folder, ENOENT when nothing is there) or kNotRegularFile.
TFileDescriptor OpenRegularFile(const std::string& path, int flags, int& error, mode_t mode = 0666);

// strerror's text, or ours for kNotRegularFile.
std::string FileErrorText(int error);

// Reads from `fd` to its end, at most `limit` bytes past what `text` holds; false with
// errno in `error` when a read fails.
bool ReadToEnd(int fd, std::string& text, int& error, std::size_t limit = std::string().max_size());

}  // namespace tavimo
