// TRE_DFA: the complete deterministic automaton of a pattern, built eagerly by subset
// construction, laid out for matching: one flat transition row per state over character
// classes, so a step is a class lookup and one load. Tested by
// tests/regex/re_automata_test.cpp and, against a reference, tests/regex/re_exhaustive_test.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "regex/re_byte_search.h"
#include "regex/re_char.h"
#include "regex/re_nfa.h"

namespace tavimo {

// The bytes a run can begin with, and how many there are when they are few.
struct TREStartBytes {
  static constexpr int kFew = 8;
  std::array<bool, 256> marked{};
  int count = 0;  // -1 when more than kFew are marked

  void Mark(unsigned char byte);
};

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
    // Without branches: kana and kanji alternate with ASCII unpredictably in station text.
    const unsigned byte = text[i];
    const int base = lead_base_[byte];
    const bool pair = base >= 0 && i + 1 < size;
    const std::size_t row = pair ? static_cast<std::size_t>(base) + text[i + 1] : 0;
    const unsigned two = lead_rows_[row];
    const unsigned one = byte_class_[byte];
    i += pair ? 2 : 1;
    return pair ? two : one;
  }

  // The target of `state` on `code`, or 0 (what the search loops compute, one code at a time).
  State NextState(State state, TREChar code) const;

  // Bytes that can begin a character on which the start state does not die.
  const TREStartBytes& FirstBytes() const { return first_bytes_; }
  // The only such byte, or -1 when there are none or several.
  int SingleFirstByte() const;
  // The bytes every run from the start state that ends in a match begins with (at most
  // 32; the run passes through states that neither accept, nor have "$", nor a second way).
  const std::string& LiteralPrefix() const { return literal_prefix_; }
  // Where a run from the start state can begin, for MatchPlain and for MatchAnchored with
  // the separator CR (0) or LF (1), which adds LF when "^" can hold after it and the
  // separator when "$" holds at once.
  const TREStartSearch& PlainSearch() const { return plain_search_; }
  const TREStartSearch& AnchoredSearch(int separator) const { return anchored_search_[separator]; }

  int StateCount() const { return state_count_; }
  int ClassCount() const { return class_count_; }

 private:
  unsigned ClassOf(TREChar code) const;
  void ComputeClasses(std::vector<std::vector<std::pair<std::uint16_t, int>>>& moves);
  void ComputeLiteralPrefix();
  void ComputeStartSearches();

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
  TREStartBytes first_bytes_;
  std::string literal_prefix_;
  TREStartSearch plain_search_;
  std::array<TREStartSearch, 2> anchored_search_;
  // Per class: how many codes it holds, and the code when it holds exactly one.
  std::vector<std::uint32_t> class_size_;
  std::vector<TREChar> class_code_;
};

}  // namespace tavimo
