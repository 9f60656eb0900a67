// ProgramFolder and RecordingFolder: the folder of the executable, or the user's
// configuration folder when that one is not writable. Tested by
// tests/app/program_options_test.cpp.
#pragma once

#include <string>

namespace tavimo {

struct TProgramFolders {
  std::string ProgramFolder;    // ends in "/"
  std::string RecordingFolder;  // ProgramFolder + "Rec/"; not created here
};

// `executable_folder` when it is writable, else $XDG_CONFIG_HOME/tavimo/ (by default
// ~/.config/tavimo/), which is created so that the rules can be saved there.
TProgramFolders FindProgramFolders(const std::string& executable_folder);

}  // namespace tavimo
