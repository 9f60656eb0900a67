// SPDX-License-Identifier: GPL-3.0-or-later
// TREParser: recursive descent over the scanner's tokens into a TREParseTree whose leaves
// are pairwise disjoint. Tested by tests/regex/re_parser_test.cpp.
#pragma once

#include <string_view>

#include "regex/re_messages.h"
#include "regex/re_parse_tree.h"
#include "regex/re_scanner.h"

namespace tavimo {

class TREParser {
 public:
  // Deeper nesting of groups raises ERegExpParser rather than exhausting the stack.
  static constexpr int kMaxNesting = 1000;

  explicit TREParser(std::string_view text);
  TREParser(const TREParser&) = delete;
  TREParser& operator=(const TREParser&) = delete;

  // Parses the whole pattern; raises ERegExpParser at the first error.
  void Run();
  const TREParseTree& Tree() const { return tree_; }
  TREParseTree& Tree() { return tree_; }

 private:
  TRENode* ParseRegExp();
  TRENode* ParseTerm();
  TRENode* ParseFactor();
  TRENode* ParsePrimary();
  TRENode* ParseClass();
  TRENode* ParseNegatedClass();
  TRENode* MemberLeaf(TREParseTree& tree) const;
  [[noreturn]] void Raise(TREMessage message) const;

  TREParseTree tree_;
  TREScanner scanner_;
  int depth_ = 0;
};

}  // namespace tavimo
