// What Settings.ini in the program folder says of recordings: [Recording] Reconnect=1 makes
// a recording follow its station's stream when it comes back (default 0). The file is read
// once at start, never written, and may be missing.
// Tested by tests/audio_core/recording_settings_test.cpp.
#pragma once

#include <string>

namespace tavimo {

// As the INI readers of the platform the program comes from read an integer: section and key
// in any letter case, the value's leading digits (none: 0), the first of a key given twice.
bool ReadRecordingReconnect(const std::string& settings_path);

}  // namespace tavimo
