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

// The bytes a run can begin with: a table, and a list when there are at most 8 of them.
struct TREStartBytes {
  std::array<bool, 256> marked{};
  std::array<unsigned char, 8> list{};
  int count = 0;  // -1 when more than 8 are marked

  void Mark(unsigned char byte);
  // First index >= from with a marked byte, or size.
  std::size_t Find(const unsigned char* text, std::size_t size, std::size_t from) const {
    if (count < 0) return FindMarked(text, size, from, marked);
    if (count == 0) return size;
    return FindAnyOf(text, size, from, list.data(), count);
  }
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
  const TREStartBytes& FirstBytes() const { return first_bytes_; }
  // The only such byte, or -1 when there are none or several.
  int SingleFirstByte() const { return first_bytes_.count == 1 ? first_bytes_.list[0] : -1; }
  // The bytes every run from the start state that ends in a match begins with (at most
  // 32; the run passes through states that neither accept, nor have "$", nor a second way).
  const std::string& LiteralPrefix() const { return literal_prefix_; }
  // The double-byte first characters as byte pairs, when there are at most 8 of them
  // (count 0 otherwise), with the one-byte first characters beside them.
  const TREBytePairs& FirstPairs() const { return first_pairs_; }
  const TREStartBytes& FirstSingles() const { return first_singles_; }
  // Where else an anchored run can begin: LF when "^" can hold after it, and the separator
  // CR (index 0) or LF (index 1) when "$" holds in the start state.
  const TREStartBytes& AnchoredStartBytes(int separator) const { return anchored_start_bytes_[separator]; }

  int StateCount() const { return state_count_; }
  int ClassCount() const { return class_count_; }

 private:
  unsigned ClassOf(TREChar code) const;
  void ComputeClasses(std::vector<std::vector<std::pair<std::uint16_t, int>>>& moves);
  void ComputeFirstBytes();
  void ComputeLiteralPrefix();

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
  TREBytePairs first_pairs_;
  TREStartBytes first_singles_;
  std::array<TREStartBytes, 2> anchored_start_bytes_;
  // Per class: how many codes it holds, and the code when it holds exactly one.
  std::vector<std::uint32_t> class_size_;
  std::vector<TREChar> class_code_;
};

}  // namespace tavimo
