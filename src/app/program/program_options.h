// The command line: only `--directory http://HOST[:PORT]`, which replaces the built-in
// directory address. Tested by tests/app/program/program_options_test.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavimo {

// The directory the program uses when no option names another.
inline constexpr const char* kDefaultDirectory = "http://yp.ladio.net";

struct TProgramOptions {
  std::string Directory = kDefaultDirectory;  // "http://HOST[:PORT]", no trailing "/"
  // Where the program folder is looked for; empty: the running executable's folder. Not a
  // command-line option: tests run windows with folders of their own.
  std::string ExecutableFolder;

  std::string HeadlineUrl() const { return Directory + "/stats/list.v2.zdat"; }
  std::string TopPageUrl() const { return Directory + "/"; }
};

// The options of `arguments` (argv without the program name), or nullopt with a one-line
// message naming the bad option or value in `error`.
std::optional<TProgramOptions> ParseProgramOptions(const std::vector<std::string>& arguments,
                                                   std::string& error);

// True when `value` is "http://" + a host name or IPv4 address + optionally ":" and a port
// from 1 to 65535, with nothing after it.
bool IsDirectoryAddress(const std::string& value);

}  // namespace tavimo
