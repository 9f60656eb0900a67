// SPDX-License-Identifier: GPL-3.0-or-later
// NFA construction from the parse tree, with an explicit work stack: a long pattern is a
// left-deep chain of concatenations, too deep for recursion.
// Tested by tests/regex/re_automata_test.cpp.
#include "regex/re_nfa.h"

#include <stdexcept>

#include "regex/re_messages.h"

namespace tavimo {

TRE_NFA::TRE_NFA(const TREParser& parser, TREChar line_start_code, TREChar line_end_code)
    : parser_(parser), line_start_code_(line_start_code), line_end_code_(line_end_code) {}

int TRE_NFA::NewState() {
  if (states_.size() >= static_cast<std::size_t>(kMaxStates)) {
    throw ERegExpParser(RegexMessage(TREMessage::TooComplex), 0);
  }
  states_.emplace_back();
  return static_cast<int>(states_.size()) - 1;
}

void TRE_NFA::AddTransition(int from, int to, TRENFAMove move, TREChar lo, TREChar hi) {
  states_[from].push_back(TRENFATransition{move, lo, hi, to});
}

void TRE_NFA::Build() {
  states_.clear();
  has_line_start_ = has_line_end_ = false;
  start_ = NewState();
  final_ = NewState();
  GenerateStateList(parser_.Tree().Root(), start_, final_);
}

void TRE_NFA::GenerateStateList(const TRENode* root, int entry, int exit) {
  struct Work {
    const TRENode* node;
    int entry;
    int exit;
  };
  // Popped in the order the recursive form would visit, left operand first.
  std::vector<Work> stack{{root, entry, exit}};
  while (!stack.empty()) {
    const Work work = stack.back();
    stack.pop_back();
    const TRENode* node = work.node;
    if (node == nullptr) throw std::runtime_error(RegexMessage(TREMessage::FatalNfa));
    switch (node->kind) {
      case nk_CharRange:
        AddTransition(work.entry, work.exit, nm_Range, node->lo, node->hi);
        break;
      case nk_LineStart:
        // An anchor only where it is generated from the start state; elsewhere the "^".
        if (work.entry == start_) {
          has_line_start_ = true;
          AddTransition(work.entry, work.exit, nm_LineStart);
        } else {
          AddTransition(work.entry, work.exit, nm_Range, node->lo, node->hi);
        }
        break;
      case nk_LineEnd:
        if (work.exit == final_) {
          has_line_end_ = true;
          AddTransition(work.entry, work.exit, nm_LineEnd);
        } else {
          AddTransition(work.entry, work.exit, nm_Range, node->lo, node->hi);
        }
        break;
      case nk_Concat: {
        const int mid = NewState();
        stack.push_back({node->right, mid, work.exit});
        stack.push_back({node->left, work.entry, mid});
        break;
      }
      case nk_Union:
        stack.push_back({node->right, work.entry, work.exit});
        stack.push_back({node->left, work.entry, work.exit});
        break;
      case nk_Star: {
        const int s1 = NewState();
        const int s2 = NewState();
        AddTransition(work.entry, s1, nm_Empty);
        AddTransition(s2, s1, nm_Empty);
        AddTransition(s1, work.exit, nm_Empty);
        stack.push_back({node->left, s1, s2});
        break;
      }
      case nk_Empty:
        AddTransition(work.entry, work.exit, nm_Empty);
        break;
      default:
        throw std::runtime_error(RegexMessage(TREMessage::FatalNfa));
    }
  }
}

}  // namespace tavimo
