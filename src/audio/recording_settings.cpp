// ReadRecordingReconnect: a line-by-line scan of the INI file for one key.
#include "audio/recording_settings.h"

#include <cctype>
#include <fstream>
#include <string_view>

namespace tavimo {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadRecordingReconnect(const std::string& settings_path) {
  std::ifstream file(settings_path);
  std::string line;
  bool in_section = false;
  while (std::getline(file, line)) {
    const std::string_view text = Trim(line);
    if (text.starts_with('[')) {
      const std::size_t end = text.find(']');
      in_section = end != std::string_view::npos && SameIgnoringCase(Trim(text.substr(1, end - 1)), "Recording");
      continue;
    }
    const std::size_t equals = text.find('=');
    if (!in_section || equals == std::string_view::npos || !SameIgnoringCase(Trim(text.substr(0, equals)), "Reconnect")) {
      continue;
    }
    const std::string_view value = Trim(text.substr(equals + 1));
    long number = 0;
    for (const char c : value) {
      if (!std::isdigit(static_cast<unsigned char>(c)) || number > 1000000) break;
      number = number * 10 + (c - '0');
    }
    return number != 0;
  }
  return false;
}

}  // namespace tavimo
