// SPDX-License-Identifier: GPL-3.0-or-later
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

// Cuts at CR LF and at a lone LF, byte by byte; a break at the very end adds no line. A
// lone CR and a NUL are bytes of their line. The views point into `text`.
std::vector<std::string_view> CutLines(std::string_view text);

// The body's station lines: the separators marked, then every NUL byte dropped (with the
// lead byte it would finish, which makes no character), then the lines cut. A NUL or a CR
// inside a field stays in that field, so it can neither end the headline nor split a
// station; every other byte is split as before.
std::vector<std::string_view> HeadlineLines(std::string& body);

}  // namespace tavimo
