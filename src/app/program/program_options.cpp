// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line parsing.
#include "app/program/program_options.h"

#include <cctype>

namespace tavimo {

bool IsDirectoryAddress(const std::string& value) {
  const std::string scheme = "http://";
  if (value.compare(0, scheme.size(), scheme) != 0) return false;
  const std::string rest = value.substr(scheme.size());
  const std::size_t colon = rest.find(':');
  const std::string host = rest.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  for (const char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  if (colon == std::string::npos) return true;
  const std::string port = rest.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  for (const char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const int number = std::stoi(port);
  return number >= 1 && number <= 65535;
}

std::optional<TProgramOptions> ParseProgramOptions(const std::vector<std::string>& arguments,
                                                   std::string& error) {
  TProgramOptions options;
  const std::string directory = "--directory";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string value;
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
      return options;
    }
    if (argument == "--version") {
      options.Version = true;
      return options;
    }
    if (argument == directory) {
      if (i + 1 >= arguments.size()) {
        error = "tavimo: --directory needs a value (http://HOST[:PORT])";
        return std::nullopt;
      }
      value = arguments[++i];
    } else if (argument.starts_with(directory + "=")) {
      value = argument.substr(directory.size() + 1);
    } else {
      error = "tavimo: unknown option: " + argument;
      return std::nullopt;
    }
    if (!IsDirectoryAddress(value)) {
      error = "tavimo: malformed --directory value: \"" + value + "\" (expected http://HOST[:PORT])";
      return std::nullopt;
    }
    options.Directory = value;
  }
  return options;
}

std::string UsageText() {
  return std::string("Usage: tavimo [--directory http://HOST[:PORT]]\n"
                     "Lists the stations of an internet radio directory, plays and records them.\n"
                     "\n"
                     "  --directory http://HOST[:PORT]  the directory to list (default: ") +
         kDefaultDirectory + ")\n" +
         "  -h, --help                      print this help and exit\n"
         "      --version                   print the version and exit\n\n";
}

}  // namespace tavimo
