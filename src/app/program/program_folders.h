// SPDX-License-Identifier: GPL-3.0-or-later
// Where the user's files live: Events.ini and Settings.ini, the on-air history and the
// recordings, in the user's XDG folders, or all beside the executable for a portable copy.
// Tested by tests/app/program/program_options_test.cpp and tests/app/folders_end_to_end.py.
#pragma once

#include <string>

#include "app/program/program_options.h"

namespace tavimo {

// The name of the desktop entry, the icon and the metainfo of an installed copy.
inline constexpr const char* kApplicationId = "org.tavimo.Tavimo";

// The file beside the executable that makes a copy portable.
inline constexpr const char* kPortableMarker = "portable";

struct TProgramFolders {
  std::string ProgramFolder;    // Events.ini and Settings.ini; ends in "/"
  std::string RecordingFolder;  // ends in "/"; not created here
  std::string HistoryFile;      // history.tsv
  bool Portable = false;        // all of them beside the executable
};

// A portable copy, whose `executable_folder` holds a file named "portable" or an Events.ini
// from before the user's folders were used: the program folder is the executable's, with
// Rec/ and history.tsv in it. Any other copy (a build folder, an installed one):
//   program folder   $XDG_CONFIG_HOME/tavimo/   (by default ~/.config/tavimo/)
//   history.tsv      $XDG_STATE_HOME/tavimo/    (by default ~/.local/state/tavimo/)
//   recordings       $XDG_MUSIC_DIR/Tavimo/     (user-dirs.dirs; by default ~/Music/Tavimo/)
// Only relative or unset XDG variables fall back to the defaults. Creates nothing.
TProgramFolders LocateProgramFolders(const std::string& executable_folder);

// The folders for `options` (its PortableFolder, or the running executable's folder), with
// the program folder and the history's folder created so that the files can be saved.
TProgramFolders FindProgramFolders(const TProgramOptions& options);

// The folder of the running executable, from /proc/self/exe; empty when it cannot be read.
std::string RunningExecutableFolder();

// The status bar's line at start: where Events.ini and Settings.ini are.
std::string ProgramFolderNotice(const TProgramFolders& folders);

// The lines of --help that say where the files are, for these folders.
std::string ProgramFoldersHelp(const TProgramFolders& folders);

}  // namespace tavimo
