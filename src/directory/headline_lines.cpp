// SPDX-License-Identifier: GPL-3.0-or-later
// One pass for both separator replacements: they leave character boundaries where they
// were (every byte involved is a one-byte character), so one walk can do both.
#include "directory/headline_lines.h"

#include <algorithm>
#include <cstring>

#include "text/cp932.h"

namespace tavimo {

namespace {

// Position of the next `byte` at or after `from`, or the size of the text.
std::size_t Next(const std::string& text, char byte, std::size_t from) {
  if (from >= text.size()) return text.size();
  const void* hit = std::memchr(text.data() + from, byte, text.size() - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
}

// Drops every NUL byte in place, and the lead byte before one that would be its second
// byte: what is dropped is whole characters, so every other byte keeps its place as a
// character and the fields split as they would have.
void DropNulBytes(std::string& text) {
  std::size_t pos = Next(text, '\0', 0);
  if (pos == text.size()) return;
  if (!IsCharBoundary(text, pos)) --pos;
  std::size_t kept = pos;
  while (pos < text.size()) {
    const std::size_t length = CharLength(text, pos);
    if (text[pos] != '\0' && (length == 1 || text[pos + 1] != '\0')) {
      for (std::size_t i = 0; i < length; ++i) text[kept++] = text[pos + i];
    }
    pos += length;
  }
  text.resize(kept);
}

}  // namespace

void MarkRecordSeparators(std::string& text) {
  // Separators (LF, and 0x1E already in the text) found with memchr; one that is the second
  // byte of a character is passed over.
  std::size_t next_lf = Next(text, '\n', 0);
  std::size_t next_rs = Next(text, kFieldSeparator, 0);
  std::size_t pending = std::string::npos;  // an unpaired separator just before
  while (true) {
    const std::size_t pos = std::min(next_lf, next_rs);
    if (pos == text.size()) break;
    if (pos == next_lf) {
      next_lf = Next(text, '\n', pos + 1);
    } else {
      next_rs = Next(text, kFieldSeparator, pos + 1);
    }
    if (!IsCharBoundary(text, pos)) continue;
    if (pending != std::string::npos && pending + 1 == pos) {
      text[pending] = '\r';
      text[pos] = '\n';
      pending = std::string::npos;
    } else {
      text[pos] = kFieldSeparator;
      pending = pos;
    }
  }
}

std::vector<std::string_view> CutLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = std::min(text.find('\n', pos), text.size());
    const std::size_t end = lf < text.size() && lf > pos && text[lf - 1] == '\r' ? lf - 1 : lf;
    lines.push_back(text.substr(pos, end - pos));
    pos = lf + 1;
  }
  return lines;
}

std::vector<std::string_view> HeadlineLines(std::string& body) {
  MarkRecordSeparators(body);
  DropNulBytes(body);
  return CutLines(body);
}

}  // namespace tavimo
