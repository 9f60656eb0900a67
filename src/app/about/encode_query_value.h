// SPDX-License-Identifier: GPL-3.0-or-later
// EncodeQueryValue: the %-encoding of one query value of the message request, byte by byte.
// Tested by tests/app/about/encode_query_value_test.cpp.
#pragma once

#include <string>
#include <string_view>

namespace tavimo {

// Copies ! $ ' ( ) * - . 0-9 @ A-Z _ a-z, turns a space into "+" and every other byte into
// "%XX" (upper-case hex), each byte of a double-byte character on its own. Stops at the end
// or at the first NUL byte.
std::string EncodeQueryValue(std::string_view bytes);

}  // namespace tavimo
