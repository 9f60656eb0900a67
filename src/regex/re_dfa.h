// TRE_DFA: the complete deterministic automaton of a pattern, built eagerly by subset
// construction, laid out for matching: one flat transition row per state over character
// classes, so a step is a class lookup and one load. Tested by
// tests/regex/re_automata_test.cpp and, against a reference, tests/regex/re_exhaustive_test.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "regex/re_char.h"
#include "regex/re_nfa.h"

namespace tavimo {

class TRE_DFA {
 public:
  // A state is the offset of its row in the table; 0 is the dead state ("none").
  using State = std::uint32_t;
  // Generous bound on the table and the state sets while building: a rule pattern needs a
  // few kilobytes; only patterns whose automaton explodes come near it.
  static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

  explicit TRE_DFA(const TRE_NFA& nfa);

  // Builds every state; raises ERegExpParser when the automaton would pass kMaxBytes.
  void Build();

  State Start() const { return start_; }
  // States are numbered so that the accepting ones come last.
  bool Accepting(State state) const { return state >= first_accepting_; }
  State Step(State state, unsigned character_class) const { return table_[state + character_class]; }
  State NextLineStart(State state) const { return table_[state + line_start_column_]; }
  State NextLineEnd(State state) const { return table_[state + line_end_column_]; }
  bool HasLineStart() const { return has_line_start_; }
  bool HasLineEnd() const { return has_line_end_; }

  // The class of the character at text[i] (i < size), advancing i past it. A lead byte
  // that is the last byte of the text is read as a one-byte character.
  unsigned ReadClass(const unsigned char* text, std::size_t size, std::size_t& i) const {
    const unsigned byte = text[i];
    const int base = lead_base_[byte];
    if (base >= 0 && i + 1 < size) {
      const unsigned character_class = lead_rows_[static_cast<std::size_t>(base) + text[i + 1]];
      i += 2;
      return character_class;
    }
    i += 1;
    return byte_class_[byte];
  }

  // The target of `state` on `code`, or 0 (what the search loops compute, one code at a time).
  State NextState(State state, TREChar code) const;

  // Bytes that can begin a character on which the start state does not die.
  const std::array<bool, 256>& FirstBytes() const { return first_bytes_; }
  // The only such byte, or -1 when there are none or several.
  int SingleFirstByte() const { return single_first_byte_; }

  int StateCount() const { return state_count_; }
  int ClassCount() const { return class_count_; }

 private:
  unsigned ClassOf(TREChar code) const;
  void ComputeClasses(std::vector<std::vector<std::pair<std::uint16_t, int>>>& moves);
  void ComputeFirstBytes();

  const TRE_NFA& nfa_;
  std::vector<State> table_;
  std::size_t stride_ = 0;
  State start_ = 0;
  State first_accepting_ = 0;
  unsigned line_start_column_ = 0;
  unsigned line_end_column_ = 0;
  bool has_line_start_ = false;
  bool has_line_end_ = false;
  int state_count_ = 0;
  int class_count_ = 0;
  // Character classes: codes that every transition treats alike share one column
  // (class 0 has no transitions). One-byte codes by byte, double-byte codes through a
  // row of 256 classes per lead byte, identical rows shared.
  std::array<std::uint16_t, 256> byte_class_{};
  std::array<int, 256> lead_base_{};
  std::vector<std::uint16_t> lead_rows_;
  std::array<bool, 256> first_bytes_{};
  int single_first_byte_ = -1;
};

}  // namespace tavimo
