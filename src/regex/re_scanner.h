// SPDX-License-Identifier: GPL-3.0-or-later
// TREScanner: turns a pattern into tokens, with a class mode between "[" and "]".
// Used by the parser and the preprocessor. Tested by tests/regex/re_scanner_test.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "regex/re_char.h"

namespace tavimo {

enum TREToken : std::uint8_t {
  tk_Char, tk_Range, tk_Bar, tk_LParen, tk_RParen, tk_Star, tk_Plus, tk_Question,
  tk_ClassOpen, tk_NegClassOpen, tk_ClassClose, tk_Any, tk_LineStart, tk_LineEnd, tk_End
};

class TREScanner {
 public:
  explicit TREScanner(std::string_view text = {});
  virtual ~TREScanner();

  // New text, position 1, normal mode (also after a scan abandoned inside a class).
  void SetText(std::string_view text);
  // Scans the next token; raises ERegExpParser on a bad pattern.
  TREToken GetToken();

  TREToken Token() const { return token_; }
  // The character of tk_Char (escape decoded), the lower end of tk_Range, else the
  // character read.
  TREChar Code() const { return code_; }
  // The upper end of tk_Range; equals Code() for every other token.
  TREChar RangeEnd() const { return range_end_; }
  int Position() const { return position_; }
  const std::string& Text() const { return text_; }

 protected:
  virtual TREToken NextToken();
  virtual TREToken NextClassToken();

  std::string text_;
  int position_ = 1;
  TREToken token_ = tk_End;
  TREChar code_ = 0;
  TREChar range_end_ = 0;
  bool in_class_ = false;

 private:
  [[noreturn]] void RaiseBracketNeeded() const;
};

}  // namespace tavimo
