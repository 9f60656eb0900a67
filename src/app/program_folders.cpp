// Choosing the program folder.
#include "app/program_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tavimo {
namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return WithSlash(config) + "tavimo/";
  const char* home = std::getenv("HOME");
  return WithSlash(home != nullptr ? home : "") + ".config/tavimo/";
}

}  // namespace

TProgramFolders FindProgramFolders(const std::string& executable_folder) {
  TProgramFolders folders;
  if (!executable_folder.empty() && access(executable_folder.c_str(), W_OK) == 0) {
    folders.ProgramFolder = WithSlash(executable_folder);
  } else {
    folders.ProgramFolder = ConfigFolder();
    std::error_code ignored;  // a folder that cannot be made shows when a file is written
    std::filesystem::create_directories(folders.ProgramFolder, ignored);
  }
  folders.RecordingFolder = folders.ProgramFolder + "Rec/";
  return folders;
}

}  // namespace tavimo
