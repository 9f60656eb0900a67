// SPDX-License-Identifier: GPL-3.0-or-later
// The subset construction's sets, closures and moves.
// Tested through tests/regex/re_automata_test.cpp, re_bounded_compile_test.cpp and
// re_unanchored_scan_test.cpp.
#include "regex/re_subset_builder.h"

namespace tavimo {

TRESubsetBuilder::TRESubsetBuilder(const TRE_NFA& nfa, const std::vector<ClassMove>& class_moves,
                                   unsigned line_start_column, unsigned line_end_column)
    : nfa_states_(nfa.StateCount()),
      start_(nfa.Start()),
      final_(nfa.Final()),
      line_start_column_(line_start_column) {
  // Grouped by the state they leave, each state's class moves in the order given.
  const auto n = static_cast<std::size_t>(nfa_states_);
  move_begin_.assign(n + 1, 0);
  empty_begin_.assign(n + 1, 0);
  for (const ClassMove& move : class_moves) ++move_begin_[static_cast<std::size_t>(move.from) + 1];
  for (std::size_t k = 0; k < n; ++k) {
    for (const TRENFATransition& t : nfa.Transitions(static_cast<int>(k))) {
      if (t.move == nm_Empty) ++empty_begin_[k + 1];
      if (t.move == nm_LineStart || t.move == nm_LineEnd) ++move_begin_[k + 1];
    }
  }
  LayOutRows();
  std::vector<std::uint32_t> next(move_begin_.begin(), move_begin_.end() - 1);
  for (const ClassMove& move : class_moves) {
    moves_[next[static_cast<std::size_t>(move.from)]++] = {move.character_class, move.target};
  }
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t empty = empty_begin_[k];
    for (const TRENFATransition& t : nfa.Transitions(static_cast<int>(k))) {
      if (t.move == nm_Empty) empty_targets_[empty++] = t.target;
      if (t.move == nm_LineStart) moves_[next[k]++] = {line_start_column, t.target};
      if (t.move == nm_LineEnd) moves_[next[k]++] = {line_end_column, t.target};
    }
  }
  slot_of_column_.assign(line_end_column + 1, -1);
}

TRESubsetBuilder::TRESubsetBuilder(const TRESubsetBuilder& other, MovesOnly)
    : nfa_states_(other.nfa_states_),
      start_(other.start_),
      final_(other.final_),
      line_start_column_(other.line_start_column_),
      move_begin_(other.move_begin_),
      moves_(other.moves_),
      empty_begin_(other.empty_begin_),
      empty_targets_(other.empty_targets_) {
  slot_of_column_.assign(other.slot_of_column_.size(), -1);
}

TRESubsetBuilder::TRESubsetBuilder(const TRESubsetBuilder& other, Reversed)
    : nfa_states_(other.nfa_states_),
      start_(other.final_),
      final_(other.start_),
      line_start_column_(other.line_start_column_) {
  const auto n = static_cast<std::size_t>(nfa_states_);
  move_begin_.assign(n + 1, 0);
  empty_begin_.assign(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    for (std::uint32_t m = other.move_begin_[k]; m < other.move_begin_[k + 1]; ++m) {
      ++move_begin_[static_cast<std::size_t>(other.moves_[m].target) + 1];
    }
    for (std::uint32_t e = other.empty_begin_[k]; e < other.empty_begin_[k + 1]; ++e) {
      ++empty_begin_[static_cast<std::size_t>(other.empty_targets_[e]) + 1];
    }
  }
  LayOutRows();
  std::vector<std::uint32_t> next(move_begin_.begin(), move_begin_.end() - 1);
  std::vector<std::uint32_t> next_empty(empty_begin_.begin(), empty_begin_.end() - 1);
  for (std::size_t k = 0; k < n; ++k) {
    for (std::uint32_t m = other.move_begin_[k]; m < other.move_begin_[k + 1]; ++m) {
      const Move& move = other.moves_[m];
      moves_[next[static_cast<std::size_t>(move.target)]++] = {move.column, static_cast<int>(k)};
    }
    for (std::uint32_t e = other.empty_begin_[k]; e < other.empty_begin_[k + 1]; ++e) {
      const auto from = static_cast<std::size_t>(other.empty_targets_[e]);
      empty_targets_[next_empty[from]++] = static_cast<int>(k);
    }
  }
  slot_of_column_.assign(other.slot_of_column_.size(), -1);
}

void TRESubsetBuilder::LayOutRows() {
  const auto n = static_cast<std::size_t>(nfa_states_);
  for (std::size_t k = 0; k < n; ++k) {
    move_begin_[k + 1] += move_begin_[k];
    empty_begin_[k + 1] += empty_begin_[k];
  }
  moves_.resize(move_begin_[n]);
  empty_targets_.resize(empty_begin_[n]);
}

std::size_t TRESubsetBuilder::FixedBytes() const {
  return (move_begin_.size() + empty_begin_.size()) * sizeof(std::uint32_t) +
         moves_.size() * sizeof(Move) + empty_targets_.size() * sizeof(int) +
         slot_of_column_.size() * sizeof(int) + static_cast<std::size_t>(nfa_states_) * sizeof(int);
}

template <typename Visit>
void TRESubsetBuilder::ForEachMove(int id, Visit visit) const {
  sets_[static_cast<std::size_t>(id)]->ForEach([&](int k) {
    for (std::uint32_t m = move_begin_[static_cast<std::size_t>(k)];
         m < move_begin_[static_cast<std::size_t>(k) + 1]; ++m) {
      visit(moves_[m]);
    }
  });
}

void TRESubsetBuilder::Close(TRE_NFAStateSet& set) {
  stack_.clear();
  set.ForEach([&](int k) { stack_.push_back(k); });
  while (!stack_.empty()) {
    const auto k = static_cast<std::size_t>(stack_.back());
    stack_.pop_back();
    for (std::uint32_t e = empty_begin_[k]; e < empty_begin_[k + 1]; ++e) {
      const int target = empty_targets_[e];
      if (!set.Contains(target)) {
        set.Include(target);
        stack_.push_back(target);
      }
    }
  }
}

int TRESubsetBuilder::AddStart() {
  TRE_NFAStateSet set(nfa_states_);
  set.Include(start_);
  Close(set);
  const int found = Find(set);
  return found != 0 ? found : Add(set);
}

int TRESubsetBuilder::Find(const TRE_NFAStateSet& set) const {
  const auto found = index_.find(set);
  return found == index_.end() ? 0 : found->second;
}

int TRESubsetBuilder::Add(const TRE_NFAStateSet& set) {
  if (Count() >= max_states_) return 0;
  const int id = static_cast<int>(sets_.size());
  const auto inserted = index_.emplace(set, id).first;
  sets_.push_back(&inserted->first);
  return id;
}

bool TRESubsetBuilder::Row(int id, std::vector<std::pair<unsigned, int>>& targets) {
  targets.clear();
  ForEachMove(id, [&](const Move& move) {
    int& slot = slot_of_column_[move.column];
    if (slot < 0) {
      slot = static_cast<int>(touched_.size());
      touched_.push_back(move.column);
      if (pool_.size() < touched_.size()) pool_.emplace_back(nfa_states_);
    }
    pool_[static_cast<std::size_t>(slot)].Include(move.target);
  });
  bool complete = true;
  for (std::size_t i = 0; i < touched_.size(); ++i) {
    TRE_NFAStateSet& set = pool_[i];
    if (complete) {
      Close(set);
      int target = Find(set);
      if (target == 0) target = Add(set);
      if (target == 0) complete = false;
      targets.emplace_back(touched_[i], target);
    }
    set.ClearAll();
    slot_of_column_[touched_[i]] = -1;
  }
  touched_.clear();
  return complete;
}

bool TRESubsetBuilder::Target(int id, unsigned column, TRE_NFAStateSet& out) {
  bool any = false;
  if (unanchored_ && column == line_start_column_) {
    out = *sets_[static_cast<std::size_t>(id)];
    any = !out.Empty();
  } else {
    out.ClearAll();
  }
  ForEachMove(id, [&](const Move& move) {
    if (move.column == column) {
      out.Include(move.target);
      any = true;
    }
  });
  if (unanchored_ && column < line_start_column_) {
    out.Include(start_);
    any = true;
  }
  if (any) Close(out);
  return any;
}

void TRESubsetBuilder::LiveColumns(int id, std::vector<std::uint8_t>& live) const {
  live.assign(slot_of_column_.size(), 0);
  if (id == 0) return;
  ForEachMove(id, [&](const Move& move) { live[move.column] = 1; });
}

void TRESubsetBuilder::ReleaseRowSpace() {
  pool_ = {};
  touched_ = {};
}

void TRESubsetBuilder::KeepFirst(int keep) {
  for (auto entry = index_.begin(); entry != index_.end();) {
    entry = entry->second > keep ? index_.erase(entry) : std::next(entry);
  }
  sets_.resize(static_cast<std::size_t>(keep) + 1);
}

}  // namespace tavimo
