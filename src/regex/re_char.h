// SPDX-License-Identifier: GPL-3.0-or-later
// The matcher's character model: CP932 bytes read as 16-bit codes, the reserved codes of the
// automata, and ERegExpParser, the error every bad pattern raises.
// Tested by tests/regex/re_char_test.cpp.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavimo {

// A one-byte character is its byte value; a double-byte one is lead * 256 + second byte.
using TREChar = std::uint16_t;

// Reserved for the automata; no text character has these codes.
constexpr TREChar LineStartCode = 0xFFFD, LineEndCode = 0xFFFE, EmptyCode = 0xFFFF;

class ERegExpParser : public std::runtime_error {
 public:
  // `message` is CP932; the position is 1-based and kept modulo 65536.
  ERegExpParser(const std::string& message, std::uint16_t position);
  int ErrorPosition() const { return position_; }

 private:
  int position_;
};

// Reads the character at the 1-based position p and moves p past it. Before the start or
// past the end it gives 0 and leaves p; a NUL byte also reads as 0. A lead byte as the last
// byte raises ERegExpParser.
TREChar ReadChar(std::string_view s, int& p);

// Moves p back over the character that ends just before it.
void StepBack(std::string_view s, int& p);

// Decodes an escape; p is just after the backslash.
TREChar ReadEscape(std::string_view s, int& p);

// The bytes of a code: two when its high byte is a lead byte, else the low byte alone.
std::string CodeToStr(TREChar code);

}  // namespace tavimo
