// SPDX-License-Identifier: GPL-3.0-or-later
// TRE_NFA: the non-deterministic automaton of a parsed pattern, one start and one final
// state, built by the Thompson-style rules of the grammar. Tested by
// tests/regex/re_automata_test.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "regex/re_char.h"
#include "regex/re_parser.h"

namespace tavimo {

// Empty moves and the two anchors are kinds of their own rather than reserved codes, so a
// pattern character that an escape gave a reserved code can never be taken for one of them.
enum TRENFAMove : std::uint8_t { nm_Range, nm_Empty, nm_LineStart, nm_LineEnd };

struct TRENFATransition {
  TRENFAMove move;
  TREChar lo;  // nm_Range: the inclusive range
  TREChar hi;
  int target;
};

class TRE_NFA {
 public:
  // Against patterns like "((((a+)+)+)+...)" whose copies double per level: this many
  // states keep the NFA, and the copy an automaton built on demand keeps of it, within a
  // few megabytes.
  static constexpr int kMaxStates = 1 << 16;

  TRE_NFA(const TREParser& parser, TREChar line_start_code, TREChar line_end_code);

  // Generates the states from the parser's tree; raises ERegExpParser when the automaton
  // would pass kMaxStates.
  void Build();

  int StateCount() const { return static_cast<int>(states_.size()); }
  int Start() const { return start_; }
  int Final() const { return final_; }
  const std::vector<TRENFATransition>& Transitions(int state) const { return states_[state]; }
  bool HasLineStart() const { return has_line_start_; }
  bool HasLineEnd() const { return has_line_end_; }
  TREChar LineStartCode() const { return line_start_code_; }
  TREChar LineEndCode() const { return line_end_code_; }

 private:
  int NewState();
  void AddTransition(int from, int to, TRENFAMove move, TREChar lo = 0, TREChar hi = 0);
  void GenerateStateList(const TRENode* root, int entry, int exit);

  std::vector<std::vector<TRENFATransition>> states_;
  int start_ = 0;
  int final_ = 0;
  const TREParser& parser_;
  bool has_line_start_ = false;
  bool has_line_end_ = false;
  TREChar line_start_code_;
  TREChar line_end_code_;
};

}  // namespace tavimo
