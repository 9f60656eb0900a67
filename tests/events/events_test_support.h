// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the rule tests: a temporary folder, and the shared file helpers.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "fixtures/files.h"

namespace tavimo::testing {

// A fresh folder under TMPDIR, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "events.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

using fixtures::ReadFile;
using fixtures::WriteFile;

}  // namespace tavimo::testing
