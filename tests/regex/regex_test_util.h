// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the matcher's tests: CP932 literals from UTF-8 source and a compact
// dump of a scanner's tokens.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "regex/re_scanner.h"
#include "text/cp932_convert.h"

namespace tavimo::test {

// Source files are UTF-8; patterns and texts are CP932 at run time.
inline std::string Sj(std::string_view utf8) { return Utf8ToCp932(utf8); }

// "c61 r61-7a [ [^ ] | ( ) * + ? . ^ $" for the tokens of `pattern`, up to tk_End.
inline std::string DumpTokens(std::string_view pattern) {
  TREScanner scanner(pattern);
  std::string out;
  char buffer[32];
  for (int guard = 0; guard < 1000; ++guard) {
    const TREToken token = scanner.GetToken();
    if (token == tk_End) break;
    if (!out.empty()) out += ' ';
    switch (token) {
      case tk_Char: std::snprintf(buffer, sizeof buffer, "c%x", scanner.Code()); out += buffer; break;
      case tk_Range:
        std::snprintf(buffer, sizeof buffer, "r%x-%x", scanner.Code(), scanner.RangeEnd());
        out += buffer;
        break;
      case tk_Bar: out += '|'; break;
      case tk_LParen: out += '('; break;
      case tk_RParen: out += ')'; break;
      case tk_Star: out += '*'; break;
      case tk_Plus: out += '+'; break;
      case tk_Question: out += '?'; break;
      case tk_ClassOpen: out += '['; break;
      case tk_NegClassOpen: out += "[^"; break;
      case tk_ClassClose: out += ']'; break;
      case tk_Any: out += '.'; break;
      case tk_LineStart: out += '^'; break;
      case tk_LineEnd: out += '$'; break;
      case tk_End: break;
    }
  }
  return out;
}

// Bytes for a failure message: printable ASCII as it is, everything else as \xNN.
inline std::string Escape(std::string_view bytes) {
  std::string out;
  char buffer[8];
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x20 && value < 0x7F && value != '\\') {
      out += byte;
    } else {
      std::snprintf(buffer, sizeof buffer, "\\x%02x", value);
      out += buffer;
    }
  }
  return out;
}

}  // namespace tavimo::test
