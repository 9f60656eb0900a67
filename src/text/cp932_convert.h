// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between CP932 bytes and UTF-8 / UTF-16, for the edges of the program
// (widgets, file names, clipboard). Uses ICU's "windows-31j" converter, never glibc's
// strict SHIFT_JIS. Tested by tests/text/cp932_convert_test.cpp.
#pragma once

#include <string>
#include <string_view>

namespace tavimo {

// Control codes (0x00-0x1F, 0x7F) map to themselves both ways, as in code page 932 itself.
// Bytes that CP932 cannot map become U+FFFD; conversion itself never fails.
std::string Cp932ToUtf8(std::string_view cp932);
std::u16string Cp932ToUtf16(std::string_view cp932);

// Characters with no CP932 form become "?".
std::string Utf8ToCp932(std::string_view utf8);
std::string Utf16ToCp932(std::u16string_view utf16);

}  // namespace tavimo
