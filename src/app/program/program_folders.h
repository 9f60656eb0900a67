// ProgramFolder and RecordingFolder: the folder of the executable, or the user's folders
// when the program is installed or its folder is not writable. Tested by
// tests/app/program/program_options_test.cpp and tests/app/install_end_to_end.py.
#pragma once

#include <string>

#include "app/program/program_options.h"

namespace tavimo {

// The name of the desktop entry, the icon and the metainfo of an installed copy.
inline constexpr const char* kApplicationId = "org.tavimo.Tavimo";

struct TProgramFolders {
  std::string ProgramFolder;    // ends in "/"
  std::string RecordingFolder;  // ends in "/"; not created here
};

// `executable_folder` with Rec/ in it when it is writable and is not the bin folder of an
// installed copy (one whose share/applications holds the desktop entry); else
// $XDG_CONFIG_HOME/tavimo/ (by default ~/.config/tavimo/), created so that the rules can be
// saved there, with the recordings in $XDG_MUSIC_DIR/Tavimo/.
TProgramFolders FindProgramFolders(const std::string& executable_folder);

// The folders for `options`: its ExecutableFolder, or the running executable's.
TProgramFolders FindProgramFolders(const TProgramOptions& options);

}  // namespace tavimo
