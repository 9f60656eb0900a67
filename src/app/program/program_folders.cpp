// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the folders of the user's files.
#include "app/program/program_folders.h"

#include <QDir>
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

std::string Home() { return WithSlash(QDir::homePath().toStdString()); }

// $`variable`, when it is an absolute path (the base directory rules ignore any other), else
// `fallback` under the home folder.
std::string BaseFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return WithSlash(value);
  return Home() + fallback;
}

// The user's music folder (user-dirs.dirs, by default ~/Music).
std::string MusicFolder() {
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  return music.isEmpty() ? Home() + "Music/" : WithSlash(music.toStdString());
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace

TProgramFolders LocateProgramFolders(const std::string& executable_folder) {
  TProgramFolders folders;
  const std::string beside = WithSlash(executable_folder);
  // An Events.ini beside the executable was written there before the user's folders were
  // used: those rules stay in use rather than seem lost.
  if (!executable_folder.empty() &&
      (Exists(beside + kPortableMarker) || Exists(beside + "Events.ini"))) {
    folders.ProgramFolder = beside;
    folders.RecordingFolder = beside + "Rec/";
    folders.HistoryFile = beside + "history.tsv";
    folders.Portable = true;
    return folders;
  }
  folders.ProgramFolder = BaseFolder("XDG_CONFIG_HOME", ".config/") + "tavimo/";
  folders.HistoryFile = BaseFolder("XDG_STATE_HOME", ".local/state/") + "tavimo/history.tsv";
  folders.RecordingFolder = MusicFolder() + "Tavimo/";
  return folders;
}

TProgramFolders FindProgramFolders(const TProgramOptions& options) {
  TProgramFolders folders;
  if (!options.PortableFolder.empty()) {
    folders.ProgramFolder = WithSlash(options.PortableFolder);
    folders.RecordingFolder = folders.ProgramFolder + "Rec/";
    folders.HistoryFile = folders.ProgramFolder + "history.tsv";
    folders.Portable = true;
    return folders;
  }
  folders = LocateProgramFolders(RunningExecutableFolder());
  if (!folders.Portable) {
    // A folder that cannot be made shows when a file in it is written.
    std::error_code ignored;
    std::filesystem::create_directories(folders.ProgramFolder, ignored);
    std::filesystem::create_directories(std::filesystem::path(folders.HistoryFile).parent_path(), ignored);
  }
  return folders;
}

std::string RunningExecutableFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.parent_path().string();
}

std::string ProgramFolderNotice(const TProgramFolders& folders) {
  return "設定ファイルの場所: " + folders.ProgramFolder;
}

std::string ProgramFoldersHelp(const TProgramFolders& folders) {
  return "Files (this copy" + std::string(folders.Portable ? ", portable" : "") + "):\n"
         "  Events.ini, Settings.ini  " + folders.ProgramFolder + "\n"
         "  history.tsv               " + folders.HistoryFile + "\n"
         "  recordings                " + folders.RecordingFolder + "\n"
         "Without a file named \"portable\" (or an Events.ini) beside the executable they are in\n"
         "$XDG_CONFIG_HOME/tavimo/ (~/.config/tavimo/), $XDG_STATE_HOME/tavimo/\n"
         "(~/.local/state/tavimo/) and $XDG_MUSIC_DIR/Tavimo/ (~/Music/Tavimo/); with one, all\n"
         "beside the executable, the recordings in Rec/.\n";
}

}  // namespace tavimo
