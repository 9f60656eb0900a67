// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the matcher's errors, as CP932 bytes (the strings below are their UTF-8
// sources, converted once). Checked by tests/regex/re_scanner_test.cpp and re_parser_test.cpp.
#pragma once

#include <string>

namespace tavimo {

enum class TREMessage {
  BadDoubleByte,     // lead byte as the last byte
  BackslashAtEnd,
  BadHex,
  BadOctal,
  BracketNeeded,     // class not closed
  BadRange,
  ParenNeeded,
  AtomNeeded,
  BadClass,          // empty class
  ExtraCharacters,
  FatalTree,         // internal consistency of the parse tree
  FatalNfa,          // internal consistency of the NFA builder
  NestingTooDeep,
  TooComplex,        // the automaton would pass its size bound
};

const std::string& RegexMessage(TREMessage message);

}  // namespace tavimo
