// SPDX-License-Identifier: GPL-3.0-or-later
// Reading Settings.ini.
#include "app/program/program_settings.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>
#include <string>

#include "process/regular_file.h"

namespace tavimo {
namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path SettingsFileName(const std::filesystem::path& program_folder) {
  return program_folder / "Settings.ini";
}

TProgramSettings ParseProgramSettings(std::string_view text) {
  TProgramSettings settings;
  std::optional<std::string> endpoint, pass, reconnect, allow_as_root;
  enum class Section { Other, Message, Recording, Browser } section = Section::Other;
  // A later section of a name adds nothing.
  bool message_seen = false, recording_seen = false, browser_seen = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trimmed(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      const std::string_view name = close != std::string_view::npos ? Trimmed(line.substr(1, close - 1))
                                                                    : std::string_view{};
      section = Section::Other;
      if (SameName(name, "Message")) {
        if (!message_seen) section = Section::Message;
        message_seen = true;
      } else if (SameName(name, "Recording")) {
        if (!recording_seen) section = Section::Recording;
        recording_seen = true;
      } else if (SameName(name, "Browser")) {
        if (!browser_seen) section = Section::Browser;
        browser_seen = true;
      }
      continue;
    }
    const auto equals = line.find('=');
    if (section == Section::Other || equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    std::string_view value = Trimmed(line.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    std::optional<std::string>* slot = nullptr;
    if (section == Section::Message && SameName(key, "Endpoint")) slot = &endpoint;
    if (section == Section::Message && SameName(key, "Pass")) slot = &pass;
    if (section == Section::Recording && SameName(key, "Reconnect")) slot = &reconnect;
    if (section == Section::Browser && SameName(key, "AllowAsRoot")) slot = &allow_as_root;
    if (slot != nullptr && !*slot) *slot = std::string(value);
  }
  if (endpoint) settings.Message.Endpoint = *endpoint;
  if (pass) settings.Message.Pass = *pass;
  // An INI number: its leading digits, 0 when there are none.
  const auto non_zero = [](const std::string& number) {
    return number.substr(0, number.find_first_not_of("0123456789")).find_first_not_of('0') != std::string::npos;
  };
  if (reconnect) settings.RecordingReconnect = non_zero(*reconnect);
  if (allow_as_root) settings.BrowserAllowAsRoot = non_zero(*allow_as_root);
  return settings;
}

TProgramSettings ReadProgramSettings(const std::filesystem::path& file, std::string& error) {
  // Only a regular file: a FIFO in its place would hold the start up for ever.
  int open_error = 0;
  const TFileDescriptor settings_file = OpenRegularFile(file.string(), O_RDONLY, open_error);
  if (!settings_file) {
    if (open_error != ENOENT) error = "Settings.ini を読めません: " + file.string() + ": " + FileErrorText(open_error);
    return {};
  }
  std::string text;
  if (!ReadToEnd(settings_file.Get(), text, open_error)) {
    error = "Settings.ini を読めません: " + file.string() + ": " + FileErrorText(open_error);
    return {};
  }
  return ParseProgramSettings(text);
}

}  // namespace tavimo
