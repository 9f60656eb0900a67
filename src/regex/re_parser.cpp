// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern grammar: alternation, concatenation, one postfix operator, atoms and classes.
// Tested by tests/regex/re_parser_test.cpp.
#include "regex/re_parser.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "regex/re_messages.h"

namespace tavimo {

TREParser::TREParser(std::string_view text) : scanner_(text) {}

void TREParser::Raise(TREMessage message) const {
  throw ERegExpParser(RegexMessage(message),
                      static_cast<std::uint16_t>(scanner_.Position()));
}

void TREParser::Run() {
  tree_.Clear();
  scanner_.SetText(std::string(scanner_.Text()));
  depth_ = 0;
  scanner_.GetToken();
  tree_.SetRoot(ParseRegExp());
  if (scanner_.Token() != tk_End) Raise(TREMessage::ExtraCharacters);
  tree_.MakeDisjoint();
}

TRENode* TREParser::ParseRegExp() {
  TRENode* node = ParseTerm();
  while (scanner_.Token() == tk_Bar) {
    scanner_.GetToken();
    node = tree_.MakeNode(nk_Union, node, ParseTerm());
  }
  return node;
}

TRENode* TREParser::ParseTerm() {
  const auto ends_term = [this] {
    const TREToken token = scanner_.Token();
    return token == tk_Bar || token == tk_RParen || token == tk_End;
  };
  if (ends_term()) return tree_.MakeNode(nk_Empty, nullptr, nullptr);
  TRENode* node = ParseFactor();
  while (!ends_term()) node = tree_.MakeNode(nk_Concat, node, ParseFactor());
  return node;
}

TRENode* TREParser::ParseFactor() {
  TRENode* primary = ParsePrimary();
  TRENode* node = nullptr;
  switch (scanner_.Token()) {
    case tk_Star:
      node = tree_.MakeNode(nk_Star, primary, nullptr);
      break;
    case tk_Plus:
      node = tree_.MakeNode(nk_Concat, primary, tree_.MakeNode(nk_Star, primary, nullptr));
      break;
    case tk_Question:
      node = tree_.MakeNode(nk_Union, primary, tree_.MakeNode(nk_Empty, nullptr, nullptr));
      break;
    default:
      return primary;
  }
  // A second operator is left for ParsePrimary, which rejects it.
  scanner_.GetToken();
  return node;
}

TRENode* TREParser::ParsePrimary() {
  TRENode* node = nullptr;
  switch (scanner_.Token()) {
    case tk_Char:
      node = tree_.MakeLeaf(scanner_.Code(), scanner_.Code());
      break;
    case tk_LParen:
      if (++depth_ > kMaxNesting) Raise(TREMessage::NestingTooDeep);
      scanner_.GetToken();
      node = ParseRegExp();
      if (scanner_.Token() != tk_RParen) Raise(TREMessage::ParenNeeded);
      --depth_;
      break;
    case tk_ClassOpen:
    case tk_NegClassOpen:
      node = scanner_.Token() == tk_ClassOpen ? ParseClass() : ParseNegatedClass();
      if (scanner_.Token() != tk_ClassClose) Raise(TREMessage::BracketNeeded);
      break;
    case tk_Any:
      node = tree_.MakeAnyChar();
      break;
    case tk_LineStart:
      node = tree_.MakeLineStart(scanner_.Code());
      break;
    case tk_LineEnd:
      node = tree_.MakeLineEnd(scanner_.Code());
      break;
    default:
      Raise(TREMessage::AtomNeeded);
  }
  scanner_.GetToken();
  return node;
}

TRENode* TREParser::MemberLeaf(TREParseTree& tree) const {
  return scanner_.Token() == tk_Range ? tree.MakeLeaf(scanner_.Code(), scanner_.RangeEnd())
                                      : tree.MakeLeaf(scanner_.Code(), scanner_.Code());
}

TRENode* TREParser::ParseClass() {
  if (scanner_.GetToken() == tk_ClassClose) Raise(TREMessage::BadClass);
  TRENode* node = MemberLeaf(tree_);
  while (scanner_.GetToken() != tk_ClassClose) node = tree_.MakeNode(nk_Union, node, MemberLeaf(tree_));
  return node;
}

// What "." matches, less the members, as a union of the remaining ranges in ascending order.
// A class that leaves nothing (it lists every code "." matches) is rejected like "[]": it
// could never match, and a rule written that way is surely a mistake.
TRENode* TREParser::ParseNegatedClass() {
  if (scanner_.GetToken() == tk_ClassClose) Raise(TREMessage::BadClass);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> members;
  do {
    const TREChar lo = scanner_.Code();
    const TREChar hi = scanner_.Token() == tk_Range ? scanner_.RangeEnd() : lo;
    members.emplace_back(lo, hi);
  } while (scanner_.GetToken() != tk_ClassClose);
  std::sort(members.begin(), members.end());

  const std::pair<std::uint32_t, std::uint32_t> any[] = {{1, 9}, {11, 12}, {14, 0xFCFC}};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> remaining;
  for (auto [lo, hi] : any) {
    std::uint32_t from = lo;
    for (const auto& [m_lo, m_hi] : members) {
      if (m_hi < from || m_lo > hi) continue;
      if (m_lo > from) remaining.emplace_back(from, m_lo - 1);
      from = std::max(from, m_hi + 1);
      if (from > hi) break;
    }
    if (from <= hi) remaining.emplace_back(from, hi);
  }
  if (remaining.empty()) Raise(TREMessage::BadClass);

  TRENode* node = nullptr;
  for (auto [lo, hi] : remaining) {
    TRENode* leaf = tree_.MakeLeaf(static_cast<TREChar>(lo), static_cast<TREChar>(hi));
    node = node == nullptr ? leaf : tree_.MakeNode(nk_Union, node, leaf);
  }
  return node;
}

}  // namespace tavimo
