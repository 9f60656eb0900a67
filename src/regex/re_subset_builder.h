// SPDX-License-Identifier: GPL-3.0-or-later
// TRESubsetBuilder: the subset construction behind a TRE_DFA. It holds its own copy of the
// NFA's moves by DFA column (so the automaton never refers to the NFA it came from), the
// NFA state sets of the DFA states built so far, found by value, and the targets of a set:
// every column at once while building eagerly, one column at a time on demand; and, for the
// unanchored automaton, the same with a run begun again at every character.
// Tested through tests/regex/re_automata_test.cpp, re_bounded_compile_test.cpp and
// re_unanchored_scan_test.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "regex/re_nfa.h"
#include "regex/re_nfa_state_set.h"

namespace tavimo {

class TRESubsetBuilder {
 public:
  struct Move {
    std::uint32_t column;
    int target;
  };
  // A range transition of the NFA by the class of its range.
  struct ClassMove {
    int from;
    std::uint16_t character_class;
    int target;
  };
  // The anchors of the NFA move on their own columns.
  TRESubsetBuilder(const TRE_NFA& nfa, const std::vector<ClassMove>& class_moves,
                   unsigned line_start_column, unsigned line_end_column);
  // The moves of `other` without its states.
  struct MovesOnly {};
  TRESubsetBuilder(const TRESubsetBuilder& other, MovesOnly);
  // The moves of `other` turned round, its final state the start and its start the final
  // one: the automaton of the reversed pattern (the anchors' moves turned round too, for
  // the plain search, which never takes them).
  struct Reversed {};
  TRESubsetBuilder(const TRESubsetBuilder& other, Reversed);

  // Unanchored: every character column also adds the start (a run begins after every
  // character), and the line-start column keeps the set it leaves (the runs that began
  // without "^" go on beside the one that begins with it). For a search that runs from
  // every position at once.
  void SetUnanchored(bool on) { unanchored_ = on; }

  // States are numbered from 1 in the order they are added; 0 is the dead state.
  int Count() const { return static_cast<int>(sets_.size()) - 1; }
  int NfaStates() const { return nfa_states_; }
  bool Accepting(int id) const { return sets_[static_cast<std::size_t>(id)]->Contains(final_); }
  // Adding fails (returns 0) once Count() has reached this.
  void SetMaxStates(int max_states) { max_states_ = max_states; }

  // The id of the closed start set, added if it is not there yet (0 when full).
  int AddStart();
  // The id of `set`, or 0 when it has not been added.
  int Find(const TRE_NFAStateSet& set) const;
  // Adds a set that Find does not know; 0 when full.
  int Add(const TRE_NFAStateSet& set);

  // The targets of state `id` on every column it moves on, as (column, target id), the
  // new ones added. False when a target could not be added because the builder is full.
  bool Row(int id, std::vector<std::pair<unsigned, int>>& targets);
  // The closed target set of state `id` on one column into `out`; false when it is empty.
  bool Target(int id, unsigned column, TRE_NFAStateSet& out);
  // live[c] := whether state `id` moves on column c, for every column.
  void LiveColumns(int id, std::vector<std::uint8_t>& live) const;

  // Forgets every state after the first `keep`; their ids are given out again.
  void KeepFirst(int keep);
  // Frees the space Row works in, once only single columns are asked for.
  void ReleaseRowSpace();

  // Bytes of one state's set, and of the copied moves and the closure's stack, for the
  // automaton's budget.
  std::size_t SetBytes() const { return TRE_NFAStateSet(nfa_states_).ByteSize(); }
  std::size_t FixedBytes() const;

 private:
  // move_begin_[k + 1] and empty_begin_[k + 1] hold state k's counts: they become where
  // each state's moves and empty targets begin, and the two tables get their sizes.
  void LayOutRows();
  template <typename Visit>
  void ForEachMove(int id, Visit visit) const;
  void Close(TRE_NFAStateSet& set);

  int nfa_states_ = 0;
  int start_ = 0;
  int final_ = 0;
  int max_states_ = 0;
  unsigned line_start_column_ = 0;
  bool unanchored_ = false;
  // The moves of NFA state k are moves_[move_begin_[k]] up to moves_[move_begin_[k + 1]].
  std::vector<std::uint32_t> move_begin_;
  std::vector<Move> moves_;
  std::vector<std::uint32_t> empty_begin_;
  std::vector<int> empty_targets_;
  std::unordered_map<TRE_NFAStateSet, int, TRE_NFAStateSetHash> index_;
  std::vector<const TRE_NFAStateSet*> sets_{nullptr};  // by id; the sets live in index_
  // Scratch space, kept between calls.
  std::vector<int> stack_;
  std::vector<int> slot_of_column_;
  std::vector<unsigned> touched_;
  std::vector<TRE_NFAStateSet> pool_;
};

}  // namespace tavimo
