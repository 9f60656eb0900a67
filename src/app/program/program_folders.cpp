// Choosing the program folder and the recording folder.
#include "app/program/program_folders.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QStandardPaths>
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

// The user's music folder (user-dirs.dirs, by default ~/Music); empty when there is none.
std::string MusicFolder() {
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  return music.isEmpty() ? std::string() : WithSlash(music.toStdString());
}

// An installed copy is used by every user of the machine, root included, who could write
// into the bin folder: its files belong in the user's own folders.
bool IsInstalledCopy(const std::string& executable_folder) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::path(executable_folder) / ".." / "share" /
                                     "applications" / (std::string(kApplicationId) + ".desktop"),
                                 ignored);
}

}  // namespace

TProgramFolders FindProgramFolders(const std::string& executable_folder) {
  TProgramFolders folders;
  if (!executable_folder.empty() && access(executable_folder.c_str(), W_OK) == 0 &&
      !IsInstalledCopy(executable_folder)) {
    folders.ProgramFolder = WithSlash(executable_folder);
    folders.RecordingFolder = folders.ProgramFolder + "Rec/";
    return folders;
  }
  folders.ProgramFolder = ConfigFolder();
  std::error_code ignored;  // a folder that cannot be made shows when a file is written
  std::filesystem::create_directories(folders.ProgramFolder, ignored);
  const std::string music = MusicFolder();
  folders.RecordingFolder = music.empty() ? folders.ProgramFolder + "Rec/" : music + "Tavimo/";
  return folders;
}

TProgramFolders FindProgramFolders(const TProgramOptions& options) {
  return FindProgramFolders(options.ExecutableFolder.empty()
                                ? QCoreApplication::applicationDirPath().toStdString()
                                : options.ExecutableFolder);
}

}  // namespace tavimo
