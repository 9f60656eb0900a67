// Turns a headline body into one line per station, fields separated by 0x1E.
// Tested by tests/directory/headline_lines_test.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

constexpr char kFieldSeparator = '\x1E';

// In place: every LF becomes 0x1E, then every pair 0x1E 0x1E (left to right, no overlap)
// becomes CR LF. Bytes that are the second byte of a double-byte character are left alone.
void MarkRecordSeparators(std::string& text);

// Cuts at CR LF, a lone CR and a lone LF, byte by byte; a break at the very end adds no
// line, and a NUL ends the text. The views point into `text`.
std::vector<std::string_view> CutLines(std::string_view text);

// Both steps: the body's station lines.
std::vector<std::string_view> HeadlineLines(std::string& body);

}  // namespace tavimo
