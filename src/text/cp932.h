// SPDX-License-Identifier: GPL-3.0-or-later
// The CP932 (Shift_JIS) character model shared by every folder: the lead-byte test and
// find, replace-all and split that never start a match on the second byte of a character.
// Tested by tests/text/cp932_test.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

// Lead bytes of code page 932. The byte after a lead byte belongs to it, whatever its value.
constexpr bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
constexpr bool IsLeadByte(char byte) { return IsLeadByte(static_cast<unsigned char>(byte)); }

// Length in bytes of the character that starts at `pos` (1 or 2; a lead byte at the very
// end counts as one byte so that nothing reads past the text).
constexpr std::size_t CharLength(std::string_view text, std::size_t pos) {
  return IsLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

// True when a character starts at `pos`: the lead-byte values just before it, counted back
// to the first byte that is not one (which always ends a character), are even in number.
inline bool IsCharBoundary(std::string_view text, std::size_t pos) {
  std::size_t leads = 0;
  while (pos > leads && IsLeadByte(text[pos - leads - 1])) ++leads;
  return leads % 2 == 0;
}

// First position at or after `from` (a character boundary) where `needle` starts on a
// character boundary; npos if none. An empty needle is never found.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from = 0);

// Replaces every occurrence of `from`, found left to right without overlap.
std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to);

// The stretches between separators: n separators give n + 1 pieces, empty ones included.
// The views point into `text`.
std::vector<std::string_view> SplitViews(std::string_view text, std::string_view separator);
// The same pieces appended to `pieces`, whose storage a caller can reuse.
void AppendSplitViews(std::string_view text, std::string_view separator,
                      std::vector<std::string_view>& pieces);

// An ASCII capital letter lower-cased; every other byte unchanged.
constexpr char AsciiLowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal bytes once ASCII capital letters are lower-cased.
constexpr bool EqualAsciiFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLowerByte(a[i]) != AsciiLowerByte(b[i])) return false;
  return true;
}

// ASCII letters of one-byte characters lower-cased; double-byte characters unchanged.
std::string AsciiLower(std::string_view text);

// True when the last byte of `text` would be the lead byte of an unfinished character.
bool EndsInLeadByte(std::string_view text);

}  // namespace tavimo
