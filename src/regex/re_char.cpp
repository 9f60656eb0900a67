// SPDX-License-Identifier: GPL-3.0-or-later
// Reading CP932 pattern bytes as character codes, escapes, and the error type.
// Tested by tests/regex/re_char_test.cpp.
#include "regex/re_char.h"

#include "regex/re_messages.h"
#include "text/cp932.h"

namespace tavimo {

namespace {

unsigned char ByteAt(std::string_view s, int p) { return static_cast<unsigned char>(s[p - 1]); }

int HexDigit(TREChar ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool IsOctalDigit(TREChar ch) { return ch >= '0' && ch <= '7'; }

}  // namespace

ERegExpParser::ERegExpParser(const std::string& message, std::uint16_t position)
    : std::runtime_error(message), position_(position) {}

TREChar ReadChar(std::string_view s, int& p) {
  if (p < 1 || static_cast<std::size_t>(p) > s.size()) return 0;
  const unsigned char byte = ByteAt(s, p);
  if (IsLeadByte(byte)) {
    if (static_cast<std::size_t>(p) == s.size()) {
      throw ERegExpParser(RegexMessage(TREMessage::BadDoubleByte), static_cast<std::uint16_t>(p));
    }
    const TREChar code = static_cast<TREChar>(byte << 8 | ByteAt(s, p + 1));
    p += 2;
    return code;
  }
  p += 1;
  return byte;
}

void StepBack(std::string_view s, int& p) {
  if (p <= 1) return;
  if (static_cast<std::size_t>(p) > s.size() + 1) {  // nothing was read from out there
    p -= 1;
    return;
  }
  // The byte before p (0-based index p - 2) is a second byte when no character starts there.
  p -= IsCharBoundary(s, static_cast<std::size_t>(p - 2)) ? 1 : 2;
}

TREChar ReadEscape(std::string_view s, int& p) {
  const TREChar ch = ReadChar(s, p);
  switch (ch) {
    case 0:
      throw ERegExpParser(RegexMessage(TREMessage::BackslashAtEnd), static_cast<std::uint16_t>(p));
    case 'b': return 8;
    case 'r': return 13;
    case 'n': return 10;
    case 't': return 9;
    case 'x': {
      unsigned value = 0;
      int digits = 0;
      while (digits < 4) {
        const int before = p;
        const int digit = HexDigit(ReadChar(s, p));
        if (digit < 0) {
          if (digits == 0) {
            throw ERegExpParser(RegexMessage(TREMessage::BadHex), static_cast<std::uint16_t>(p));
          }
          p = before;  // steps back over the character, or over a NUL so it still ends the text
          return static_cast<TREChar>(value);
        }
        value = value * 16 + static_cast<unsigned>(digit);
        ++digits;
      }
      // Reading the character after four digits still reports a lone lead byte there.
      const int before = p;
      ReadChar(s, p);
      p = before;
      return static_cast<TREChar>(value);
    }
    default:
      break;
  }
  if (!IsOctalDigit(ch)) return ch;
  StepBack(s, p);
  unsigned value = 0;
  for (int digits = 0; digits < 6; ++digits) {
    const int before = p;
    const TREChar next = ReadChar(s, p);
    if (!IsOctalDigit(next)) {
      p = before;
      break;
    }
    value = value * 8 + static_cast<unsigned>(next - '0');
    if (value > 0xFFFF) {
      throw ERegExpParser(RegexMessage(TREMessage::BadOctal), static_cast<std::uint16_t>(p));
    }
  }
  return static_cast<TREChar>(value);
}

std::string CodeToStr(TREChar code) {
  const auto high = static_cast<unsigned char>(code >> 8);
  const auto low = static_cast<char>(code & 0xFF);
  if (IsLeadByte(high)) return std::string{static_cast<char>(high), low};
  return std::string(1, low);
}

}  // namespace tavimo
