// SPDX-License-Identifier: GPL-3.0-or-later
// TRE_DFA: the deterministic automaton of a pattern, laid out for matching: one flat
// transition row per state over character classes, so a step is a class lookup and one load.
// Built completely by subset construction when it fits a small budget; otherwise its
// states are built as matching reaches them, in a cache of bounded size (as RE2's DFA is),
// which may also count against a budget shared with other automata.
// Two companions that run from every position at once, one forwards and one over the
// reversed pattern backwards, are built on demand the same way.
// Tested by tests/regex/re_automata_test.cpp, re_bounded_compile_test.cpp,
// re_unanchored_scan_test.cpp and, against a reference, re_exhaustive_test.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "regex/re_byte_search.h"
#include "regex/re_char.h"
#include "regex/re_nfa.h"
#include "regex/re_nfa_state_set.h"
#include "regex/re_state_budget.h"
#include "regex/re_subset_builder.h"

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
  // A complete automaton has at most this many states and bytes (table and sets while
  // building); the rule patterns of bench_regex need at most 16 states. Beyond either
  // bound, states are built on demand instead.
  static constexpr int kMaxCompleteStates = 32;
  static constexpr std::size_t kMaxCompleteBytes = std::size_t{64} << 10;
  // What an automaton built on demand may hold: the copied NFA moves and the state cache,
  // which is emptied when full. A pattern that cannot keep a few states within it is
  // rejected as too complex.
  static constexpr std::size_t kMaxBytes = std::size_t{2} << 20;
  static constexpr int kMinCachedStates = 16;

  // Build reads the NFA and copies what it needs; the NFA may be freed once Build returns.
  // An automaton built on demand charges its cached states to `budget` too, when given
  // (which must outlive it), from the end of Build on.
  explicit TRE_DFA(const TRE_NFA& nfa, TREStateBudget* budget = nullptr);
  ~TRE_DFA();
  TRE_DFA(const TRE_DFA&) = delete;
  TRE_DFA& operator=(const TRE_DFA&) = delete;

  // Builds every state when they fit the bounds of a complete automaton, else only the
  // start; raises ERegExpParser when the automaton cannot run within kMaxBytes at all.
  void Build();

  // Whether every state was built; the search loops are chosen by this.
  bool Complete() const { return builder_ == nullptr; }

  State Start() const { return start_; }
  bool Accepting(State state) const {
    return Complete() ? CompleteAccepting(state) : LazyAccepting(state);
  }
  // The target of `state` on `code`, or 0 (what the search loops compute, one code at a time).
  State NextState(State state, TREChar code) const;
  State NextLineStart(State state) const { return Follow(state, line_start_column_); }
  State NextLineEnd(State state) const { return Follow(state, line_end_column_); }
  bool HasLineStart() const { return has_line_start_; }
  bool HasLineEnd() const { return has_line_end_; }

  // The steps of the search loops. A complete automaton: one load per step, and states
  // are numbered so that the accepting ones come last.
  bool CompleteAccepting(State state) const { return state >= first_accepting_; }
  State Step(State state, unsigned character_class) const { return table_[state + character_class]; }
  State CompleteLineStart(State state) const { return table_[state + line_start_column_]; }
  State CompleteLineEnd(State state) const { return table_[state + line_end_column_]; }
  // An automaton built on demand: a step not taken before builds its target, and may empty
  // the cache first; the start state and its line-start target survive that, any other
  // state the caller holds does not (a step into the dead state never empties it).
  // So one automaton serves one thread at a time, as its owner does.
  bool LazyAccepting(State state) const { return table_[state + flags_column_] != 0; }
  State LazyStep(State state, unsigned column) const {
    const State next = table_[state + column];
    return next != kUnknown ? next : BuildStep(state, column);
  }
  unsigned LineStartColumn() const { return line_start_column_; }
  unsigned LineEndColumn() const { return line_end_column_; }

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

  // The automaton of the same pattern that begins a run at every character at once (see
  // TRESubsetBuilder::SetUnanchored), always built on demand, charged to the same budget,
  // made at the first call; nullptr when it cannot run within kMaxBytes. Its classes are
  // these, its start searches are empty. Same threading rule as this automaton.
  const TRE_DFA* Unanchored() const;
  // The same for the reversed pattern: read from the end of a text backwards, it accepts at
  // every position where a match begins. Anchors are not reversed: for the plain search.
  const TRE_DFA* Reversed() const;

  // States built so far (all of them for a complete automaton).
  int StateCount() const { return Complete() ? state_count_ : builder_->Count(); }
  int ClassCount() const { return class_count_; }
  // Times the cache of an automaton built on demand was emptied (by its own bound or by
  // the shared budget's).
  int CacheResets() const { return cache_resets_; }
  // The bytes the automaton holds, as its budget counts them (at most kMaxBytes).
  std::size_t ByteSize() const;

 private:
  static constexpr State kUnknown = ~State{0};  // a step not built yet
  friend class TREStateBudget;

  // An unanchored companion of `anchored`, from a builder with the moves it needs.
  TRE_DFA(const TRE_DFA& anchored, std::unique_ptr<TRESubsetBuilder> builder);
  // The companion made by `make` from this automaton's moves, or nullptr once it failed.
  template <typename Make>
  const TRE_DFA* Companion(std::unique_ptr<TRE_DFA>& slot, bool& failed, Make make) const;

  // Forgets every state but the pinned ones; `release` also gives the table's memory back.
  void EmptyCache(bool release = true) const;

  unsigned ClassOf(TREChar code) const;
  void ComputeClasses(const TRE_NFA& nfa, std::vector<TRESubsetBuilder::ClassMove>& moves);
  bool BuildComplete();
  void StartOnDemand();
  void AppendRow(int id) const;
  State BuildStep(State state, unsigned column) const;
  // For the analyses below, either kind: live[c] := whether `state` moves on column c;
  // and where it goes.
  void LiveColumns(State state, std::vector<std::uint8_t>& live) const;
  State Follow(State state, unsigned column) const;
  void ComputeLiteralPrefix(std::vector<std::uint8_t>& live);
  void ComputeStartSearches(std::vector<std::uint8_t>& live);

  const TRE_NFA* nfa_;  // until Build begins
  // Only while building, or for good when states are built on demand.
  std::unique_ptr<TRESubsetBuilder> builder_;
  // A complete automaton's builder, emptied of its states: the moves its companion needs.
  std::unique_ptr<TRESubsetBuilder> spare_builder_;
  mutable std::unique_ptr<TRE_DFA> unanchored_;
  mutable std::unique_ptr<TRE_DFA> reversed_;
  bool companion_ = false;  // made by Unanchored or Reversed
  mutable bool unanchored_failed_ = false;
  mutable bool reversed_failed_ = false;
  mutable std::vector<State> table_;
  mutable TRE_NFAStateSet scratch_;
  unsigned flags_column_ = 0;  // on demand: non-zero when the state accepts
  int pinned_ = 0;             // on demand: states that survive an emptied cache
  std::size_t max_table_size_ = 0;  // on demand: the rows of as many states as may be cached
  std::size_t state_bytes_ = 0;     // on demand: what one cached state costs
  TREStateBudget* budget_ = nullptr;  // on demand, once Build is done; else none
  TREStateBudget* given_budget_ = nullptr;
  mutable int cache_resets_ = 0;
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
