// SPDX-License-Identifier: GPL-3.0-or-later
// SafeFileName: one pass over the characters with a table of replacements.
#include "audio/safe_file_name.h"

#include "text/cp932.h"

namespace tavimo {
namespace {

// The full-width look-alike of an unsafe one-byte character, or empty.
std::string_view Replacement(char c) {
  switch (c) {
    case '\\': return "\x81\x8F";  // ￥
    case '/': return "\x81\x5E";   // ／
    case ':': return "\x81\x46";   // ：
    case '*': return "\x81\x96";   // ＊
    case '?': return "\x81\x48";   // ？
    case '"': return "\x81\x68";   // ”
    case '<': return "\x81\x83";   // ＜
    case '>': return "\x81\x84";   // ＞
    case '|': return "\x81\x62";   // ｜
    case '\0': return "\x81\x51";  // ＿: a NUL would cut the path short
    default: return {};
  }
}

}  // namespace

std::string SafeFileName(std::string_view name) {
  std::string safe;
  safe.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t length = CharLength(name, pos);
    const std::string_view replacement = length == 1 ? Replacement(name[pos]) : std::string_view{};
    if (replacement.empty()) {
      safe.append(name.substr(pos, length));
    } else {
      safe.append(replacement);
    }
    pos += length;
  }
  return safe;
}

}  // namespace tavimo
