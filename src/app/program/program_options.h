// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: `--directory http://HOST[:PORT]`, which replaces the built-in directory
// address, and --help and --version. Tested by tests/app/program/program_options_test.cpp
// and tests/app/end_to_end.py.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavimo {

// The directory the program uses when no option names another.
inline constexpr const char* kDefaultDirectory = "http://yp.ladio.net";

struct TProgramOptions {
  std::string Directory = kDefaultDirectory;  // "http://HOST[:PORT]", no trailing "/"
  // When set, the folder of a portable copy to use instead of the running executable's
  // folders. Not a command-line option: tests run windows with folders of their own.
  std::string PortableFolder;
  bool Help = false;     // print the usage and end
  bool Version = false;  // print the version and end

  std::string HeadlineUrl() const { return Directory + "/stats/list.v2.zdat"; }
  std::string TopPageUrl() const { return Directory + "/"; }
};

// The options of `arguments` (argv without the program name), or nullopt with a one-line
// message naming the bad option or value in `error`. --help (-h) or --version ends the
// parse: what follows it is not looked at.
std::optional<TProgramOptions> ParseProgramOptions(const std::vector<std::string>& arguments,
                                                   std::string& error);

// True when `value` is "http://" + a host name or IPv4 address + optionally ":" and a port
// from 1 to 65535, with nothing after it.
bool IsDirectoryAddress(const std::string& value);

// The usage: what --help prints before the lines on the files.
std::string UsageText();

}  // namespace tavimo
