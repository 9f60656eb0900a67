// SPDX-License-Identifier: GPL-3.0-or-later
// The guard and the file system's answer.
#include "app/notices/disk_guard.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <system_error>

namespace tavimo {

TDiskGuard::TDiskGuard() : free_space_(&FileSystemFreeSpace) {}

void TDiskGuard::SetFreeSpace(FreeSpace free_space) {
  std::lock_guard lock(mutex_);
  free_space_ = std::move(free_space);
}

bool TDiskGuard::MayStart(const std::string& folder, const std::function<void(std::string)>& report) {
  std::lock_guard lock(mutex_);
  const std::optional<std::uint64_t> free = free_space_(folder);
  const bool low = free && *free < kMinimumFree;
  if (low != holding_) {
    holding_ = low;
    report(low ? "空き容量が 1 GiB を下回ったため、自動録音を止めています：" + folder
               : "空き容量が戻ったので、自動録音を再開します：" + folder);
  }
  return !low;
}

std::optional<std::uint64_t> FileSystemFreeSpace(const std::string& folder) {
  std::filesystem::path path(folder);
  std::error_code error;
  while (!path.empty() && !std::filesystem::exists(path, error)) {
    if (path == path.parent_path()) break;
    path = path.parent_path();
  }
  struct statvfs info {};
  if (path.empty() || statvfs(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace tavimo
