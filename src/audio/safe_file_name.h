// SPDX-License-Identifier: GPL-3.0-or-later
// Programme names made safe as file names: the characters a file name may not hold become
// full-width look-alikes, found character by character in CP932.
// Tested by tests/audio/recording_file_name_test.cpp.
#pragma once

#include <string>
#include <string_view>

namespace tavimo {

// \ / : * ? " < > | become ￥ ／ ： ＊ ？ ” ＜ ＞ ｜, and the NUL byte ＿; the second byte
// of a double-byte character is never taken for one of them. Everything else stays.
std::string SafeFileName(std::string_view name);

}  // namespace tavimo
