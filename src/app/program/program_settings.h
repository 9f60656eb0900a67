// SPDX-License-Identifier: GPL-3.0-or-later
// TProgramSettings: what Settings.ini in the program folder sets, read once at start and
// never written: the message endpoint and its password, whether recordings reconnect, and
// whether the browser pane opens web pages as root. Tested by
// tests/app/program/program_settings_test.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavimo {

struct TMessageSettings {
  static constexpr const char* kDefaultPass = "m3x5q614";

  std::string Endpoint;            // the full address of the message script; empty: none set
  std::string Pass = kDefaultPass;  // never logged or shown
};

struct TProgramSettings {
  TMessageSettings Message;  // section [Message], keys Endpoint and Pass
  // Section [Recording], key Reconnect: a recording whose stream comes back after it was
  // lost starts a new file. Off unless the number is not 0.
  bool RecordingReconnect = false;
  // Section [Browser], key AllowAsRoot: as root, where the web engine has no sandbox, the
  // browser pane opens stations' pages. Off unless the number is not 0.
  bool BrowserAllowAsRoot = false;
};

std::filesystem::path SettingsFileName(const std::filesystem::path& program_folder);

// The settings of an INI text: section and key names without regard to case, blanks around
// names and values trimmed, a value in a pair of double quotes taken without them, ";"
// comment lines; the first section and the first key of a name win. What is not given keeps
// its default.
TProgramSettings ParseProgramSettings(std::string_view text);

// The settings of `file`; the defaults when it does not exist. When it exists and cannot be
// read, `error` says so (UTF-8) and the defaults are returned.
TProgramSettings ReadProgramSettings(const std::filesystem::path& file, std::string& error);

}  // namespace tavimo
