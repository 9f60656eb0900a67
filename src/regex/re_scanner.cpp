// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern scanner: normal-mode and class-mode tokens.
// Tested by tests/regex/re_scanner_test.cpp.
#include "regex/re_scanner.h"

#include "regex/re_messages.h"

namespace tavimo {

TREScanner::TREScanner(std::string_view text) : text_(text) {}

TREScanner::~TREScanner() = default;

void TREScanner::SetText(std::string_view text) {
  text_.assign(text);
  position_ = 1;
  token_ = tk_End;
  code_ = range_end_ = 0;
  in_class_ = false;
}

TREToken TREScanner::GetToken() {
  if (in_class_) {
    token_ = NextClassToken();
    if (token_ == tk_ClassClose) in_class_ = false;
  } else {
    token_ = NextToken();
    if (token_ == tk_ClassOpen || token_ == tk_NegClassOpen) in_class_ = true;
  }
  if (token_ != tk_Range) range_end_ = code_;
  return token_;
}

void TREScanner::RaiseBracketNeeded() const {
  throw ERegExpParser(RegexMessage(TREMessage::BracketNeeded),
                      static_cast<std::uint16_t>(position_));
}

TREToken TREScanner::NextToken() {
  const TREChar ch = ReadChar(text_, position_);
  code_ = ch;
  switch (ch) {
    case 0: return tk_End;
    case '$': return tk_LineEnd;
    case '(': return tk_LParen;
    case ')': return tk_RParen;
    case '*': return tk_Star;
    case '+': return tk_Plus;
    case '.': return tk_Any;
    case '?': return tk_Question;
    case '|': return tk_Bar;
    case ']': return tk_ClassClose;
    case '^': return tk_LineStart;
    case '[': {
      const int before = position_;
      const TREChar next = ReadChar(text_, position_);
      if (next == 0) RaiseBracketNeeded();
      if (next == '^') return tk_NegClassOpen;
      position_ = before;
      return tk_ClassOpen;
    }
    case '\\':
      code_ = ReadEscape(text_, position_);
      return tk_Char;
    default:
      return tk_Char;
  }
}

TREToken TREScanner::NextClassToken() {
  TREChar lo = ReadChar(text_, position_);
  if (lo == 0) RaiseBracketNeeded();
  code_ = lo;
  if (lo == ']') return tk_ClassClose;
  if (lo == '\\') lo = ReadEscape(text_, position_);
  code_ = lo;

  // Read raw: an escaped "\-" never makes a range.
  const int before_next = position_;
  const TREChar next = ReadChar(text_, position_);
  if (next == '-') {
    TREChar hi = ReadChar(text_, position_);
    if (hi == 0) RaiseBracketNeeded();
    if (hi == ']') {  // "a-]": the "-" is a member of its own
      position_ = before_next;
      return tk_Char;
    }
    if (hi == '\\') hi = ReadEscape(text_, position_);
    if (hi < lo) {
      throw ERegExpParser(RegexMessage(TREMessage::BadRange),
                          static_cast<std::uint16_t>(position_));
    }
    range_end_ = hi;
    return tk_Range;
  }
  if (next == 0) RaiseBracketNeeded();
  position_ = before_next;
  return tk_Char;
}

}  // namespace tavimo
