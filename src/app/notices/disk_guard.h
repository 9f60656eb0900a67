// SPDX-License-Identifier: GPL-3.0-or-later
// TDiskGuard: automatic recordings start only while the recording folder's file system has
// at least 1 GiB free; the last status panel hears when it starts holding them back and when
// space has returned. Tested by tests/app/recordings/recordings_dlg_test.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace tavimo {

class TDiskGuard {
 public:
  static constexpr std::uint64_t kMinimumFree = std::uint64_t{1} << 30;
  // The free bytes for an unprivileged user on the file system of `folder` (UTF-8), or
  // nullopt when that cannot be told.
  using FreeSpace = std::function<std::optional<std::uint64_t>(const std::string& folder)>;

  TDiskGuard();  // asks the file system (statvfs)
  void SetFreeSpace(FreeSpace free_space);  // tests stand in a file system of their own

  // True when an automatic recording into `folder` may start; `report` gets a message when
  // the answer changes. Space that cannot be told lets recordings start.
  bool MayStart(const std::string& folder, const std::function<void(std::string)>& report);

 private:
  std::mutex mutex_;  // merges and tests call from their threads
  FreeSpace free_space_;
  bool holding_ = false;
};

// statvfs on `folder`, or on its nearest ancestor that exists (the folder is made later).
std::optional<std::uint64_t> FileSystemFreeSpace(const std::string& folder);

}  // namespace tavimo
