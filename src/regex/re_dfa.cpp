// Subset construction of the complete DFA over character classes, then the flat layout the
// search loops use. Tested by tests/regex/re_automata_test.cpp and re_exhaustive_test.cpp.
#include "regex/re_dfa.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "regex/re_messages.h"
#include "regex/re_nfa_state_set.h"
#include "text/cp932.h"

namespace tavimo {

namespace {

using Signature = std::vector<std::pair<int, int>>;  // (from, target) of every transition
using ByteRanges = std::vector<std::pair<unsigned char, unsigned char>>;  // inclusive

[[noreturn]] void RaiseTooComplex() { throw ERegExpParser(RegexMessage(TREMessage::TooComplex), 0); }

template <typename Visit>
void ForEachMember(const TRE_NFAStateSet& set, Visit visit) {
  const auto& words = set.Words();
  for (std::size_t w = 0; w < words.size(); ++w) {
    for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
      visit(static_cast<int>(w * 64 + static_cast<unsigned>(__builtin_ctzll(bits))));
    }
  }
}

}  // namespace

TRE_DFA::TRE_DFA(const TRE_NFA& nfa) : nfa_(nfa) { lead_base_.fill(-1); }

// The leaves of the tree are disjoint, so the ranges of the NFA's transitions are either
// identical or disjoint. Ranges taken by exactly the same transitions can never lead
// different ways and become one class, as RE2's ComputeByteMap merges bytes.
void TRE_DFA::ComputeClasses(std::vector<std::vector<std::pair<std::uint16_t, int>>>& moves) {
  const int n = nfa_.StateCount();
  std::map<std::uint32_t, Signature> by_range;  // ordered by lo, which fixes the numbering
  for (int k = 0; k < n; ++k) {
    for (const TRENFATransition& t : nfa_.Transitions(k)) {
      if (t.move == nm_Range) by_range[std::uint32_t{t.lo} << 16 | t.hi].emplace_back(k, t.target);
    }
  }
  std::map<Signature, std::uint16_t> class_of_signature;
  std::unordered_map<std::uint32_t, std::uint16_t> class_of_range;
  for (auto& [range, signature] : by_range) {
    std::sort(signature.begin(), signature.end());
    signature.erase(std::unique(signature.begin(), signature.end()), signature.end());
    auto [found, inserted] = class_of_signature.try_emplace(signature, 0);
    if (inserted) {
      if (class_of_signature.size() >= 0xFFF0) RaiseTooComplex();
      found->second = static_cast<std::uint16_t>(class_of_signature.size());
    }
    class_of_range[range] = found->second;
  }
  class_count_ = static_cast<int>(class_of_signature.size()) + 1;
  class_size_.assign(static_cast<std::size_t>(class_count_), 0);
  class_code_.assign(static_cast<std::size_t>(class_count_), 0);

  moves.assign(static_cast<std::size_t>(n), {});
  for (const auto& [signature, character_class] : class_of_signature) {
    for (const auto& [from, target] : signature) moves[from].emplace_back(character_class, target);
  }

  // Codes to classes: the 256 one-byte codes, and a row of second bytes per lead byte. A
  // row stays a single class until a range covers part of it; equal rows are stored once.
  std::array<std::uint16_t, 256> uniform{};
  std::array<int, 256> partial;
  partial.fill(-1);
  std::vector<std::array<std::uint16_t, 256>> partial_rows;
  byte_class_.fill(0);
  for (const auto& [range, character_class] : class_of_range) {
    const std::uint32_t lo = range >> 16;
    const std::uint32_t hi = range & 0xFFFF;
    for (std::uint32_t code = lo; code <= std::min<std::uint32_t>(hi, 255); ++code) {
      byte_class_[code] = character_class;
      ++class_size_[character_class];
      class_code_[character_class] = static_cast<TREChar>(code);
    }
    for (std::uint32_t lead = std::max<std::uint32_t>(lo >> 8, 1); lead <= (hi >> 8); ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      const std::uint32_t from = std::max(lo, lead << 8) & 0xFF;
      const std::uint32_t to = std::min(hi, (lead << 8) | 0xFF) & 0xFF;
      class_size_[character_class] += to - from + 1;
      class_code_[character_class] = static_cast<TREChar>(lead << 8 | from);
      if (from == 0 && to == 0xFF) {  // ranges are disjoint: nothing else touches this row
        uniform[lead] = character_class;
        continue;
      }
      if (partial[lead] < 0) {
        partial[lead] = static_cast<int>(partial_rows.size());
        partial_rows.emplace_back();
        partial_rows.back().fill(uniform[lead]);
      }
      auto& row = partial_rows[static_cast<std::size_t>(partial[lead])];
      std::fill(row.begin() + from, row.begin() + to + 1, character_class);
    }
  }
  lead_rows_.clear();
  std::vector<std::pair<std::uint16_t, int>> uniform_base;  // (class, base) of uniform rows
  std::vector<int> partial_base(partial_rows.size(), -1);
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    int base = -1;
    if (partial[lead] < 0) {
      for (const auto& [character_class, start] : uniform_base) {
        if (character_class == uniform[lead]) base = start;
      }
      if (base < 0) {
        base = static_cast<int>(lead_rows_.size());
        lead_rows_.resize(lead_rows_.size() + 256, uniform[lead]);
        uniform_base.emplace_back(uniform[lead], base);
      }
    } else {
      const auto& row = partial_rows[static_cast<std::size_t>(partial[lead])];
      for (std::size_t other = 0; other < partial_rows.size() && base < 0; ++other) {
        if (partial_base[other] >= 0 && partial_rows[other] == row) base = partial_base[other];
      }
      if (base < 0) {
        base = static_cast<int>(lead_rows_.size());
        lead_rows_.insert(lead_rows_.end(), row.begin(), row.end());
      }
      partial_base[static_cast<std::size_t>(partial[lead])] = base;
    }
    lead_base_[lead] = base;
  }
}

void TRE_DFA::Build() {
  has_line_start_ = nfa_.HasLineStart();
  has_line_end_ = nfa_.HasLineEnd();
  std::vector<std::vector<std::pair<std::uint16_t, int>>> moves;
  ComputeClasses(moves);

  const int n = nfa_.StateCount();
  std::vector<std::vector<int>> empty_targets(static_cast<std::size_t>(n));
  std::vector<std::vector<int>> line_start_targets(static_cast<std::size_t>(n));
  std::vector<std::vector<int>> line_end_targets(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    for (const TRENFATransition& t : nfa_.Transitions(k)) {
      if (t.move == nm_Empty) empty_targets[k].push_back(t.target);
      if (t.move == nm_LineStart) line_start_targets[k].push_back(t.target);
      if (t.move == nm_LineEnd) line_end_targets[k].push_back(t.target);
    }
  }

  line_start_column_ = static_cast<unsigned>(class_count_);
  line_end_column_ = line_start_column_ + 1;
  stride_ = static_cast<std::size_t>(class_count_) + 2;
  const std::size_t set_bytes = TRE_NFAStateSet(n).ByteSize();
  const std::size_t bytes_per_state = stride_ * sizeof(State) + 2 * set_bytes + 64;

  std::vector<int> stack;
  const auto closure = [&](TRE_NFAStateSet& set) {
    stack.clear();
    ForEachMember(set, [&](int k) { stack.push_back(k); });
    while (!stack.empty()) {
      const int k = stack.back();
      stack.pop_back();
      for (int target : empty_targets[k]) {
        if (!set.Contains(target)) {
          set.Include(target);
          stack.push_back(target);
        }
      }
    }
  };

  // Ids count from 1; row 0 of the table is the dead state.
  std::unordered_map<TRE_NFAStateSet, int, TRE_NFAStateSetHash> index;
  std::vector<const TRE_NFAStateSet*> sets{nullptr};
  std::vector<State> ids(stride_, 0);
  const auto find_or_add = [&](const TRE_NFAStateSet& set) {
    const auto [found, inserted] = index.try_emplace(set, static_cast<int>(sets.size()));
    if (inserted) {
      if (sets.size() * bytes_per_state > kMaxBytes) RaiseTooComplex();
      sets.push_back(&found->first);
      ids.resize(ids.size() + stride_, 0);
    }
    return static_cast<State>(found->second);
  };

  TRE_NFAStateSet start_set(n);
  start_set.Include(nfa_.Start());
  closure(start_set);
  find_or_add(start_set);

  std::vector<int> slot_of_column(stride_, -1);
  std::vector<unsigned> touched;
  std::vector<TRE_NFAStateSet> pool;
  for (std::size_t id = 1; id < sets.size(); ++id) {
    const auto add_move = [&](unsigned column, int target) {
      int& slot = slot_of_column[column];
      if (slot < 0) {
        slot = static_cast<int>(touched.size());
        touched.push_back(column);
        if (pool.size() < touched.size()) pool.emplace_back(n);
      }
      pool[static_cast<std::size_t>(slot)].Include(target);
    };
    ForEachMember(*sets[id], [&](int k) {
      for (const auto& [character_class, target] : moves[k]) add_move(character_class, target);
      for (int target : line_start_targets[k]) add_move(line_start_column_, target);
      for (int target : line_end_targets[k]) add_move(line_end_column_, target);
    });
    for (std::size_t i = 0; i < touched.size(); ++i) {
      TRE_NFAStateSet& set = pool[i];
      closure(set);
      const State target = find_or_add(set);
      ids[id * stride_ + touched[i]] = target;
      set.ClearAll();
      slot_of_column[touched[i]] = -1;
    }
    touched.clear();
  }

  // Renumber so that accepting states come last, and store row offsets.
  state_count_ = static_cast<int>(sets.size()) - 1;
  std::vector<State> number(sets.size(), 0);
  State next = 1;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) first_accepting_ = next * static_cast<State>(stride_);
    for (std::size_t id = 1; id < sets.size(); ++id) {
      if (sets[id]->Contains(nfa_.Final()) == (pass == 1)) number[id] = next++;
    }
  }
  table_.assign(ids.size(), 0);
  for (std::size_t id = 1; id < sets.size(); ++id) {
    const std::size_t row = number[id] * stride_;
    for (std::size_t column = 0; column < stride_; ++column) {
      table_[row + column] = number[ids[id * stride_ + column]] * static_cast<State>(stride_);
    }
  }
  start_ = number[1] * static_cast<State>(stride_);
  ComputeLiteralPrefix();
  ComputeStartSearches();
}

unsigned TRE_DFA::ClassOf(TREChar code) const {
  if (code < 256) return byte_class_[code];
  const int base = lead_base_[code >> 8];
  return base < 0 ? 0 : lead_rows_[static_cast<std::size_t>(base) + (code & 0xFF)];
}

TRE_DFA::State TRE_DFA::NextState(State state, TREChar code) const {
  return state == 0 ? 0 : Step(state, ClassOf(code));
}

void TREStartBytes::Mark(unsigned char byte) {
  if (marked[byte]) return;
  marked[byte] = true;
  if (count >= 0) count = count < kFew ? count + 1 : -1;
}

int TRE_DFA::SingleFirstByte() const {
  if (first_bytes_.count != 1) return -1;
  const auto& marked = first_bytes_.marked;
  return static_cast<int>(std::find(marked.begin(), marked.end(), true) - marked.begin());
}

// The strongest search the first characters allow: the literal prefix; else the few
// double-byte first characters as byte pairs beside the few one-byte ones; else the table
// of first bytes.
void TRE_DFA::ComputeStartSearches() {
  // Runs of bytes for which `live` holds, as ranges.
  const auto ranges_of = [](const auto& live) {
    ByteRanges ranges;
    for (unsigned byte = 0; byte < 256; ++byte) {
      if (!live(byte)) continue;
      if (!ranges.empty() && ranges.back().second + 1u == byte) {
        ranges.back().second = static_cast<unsigned char>(byte);
      } else {
        ranges.emplace_back(static_cast<unsigned char>(byte), static_cast<unsigned char>(byte));
      }
    }
    return ranges;
  };
  // The first characters: one-byte ones as ranges of bytes, double-byte ones as ranges of
  // second bytes per row of lead_rows_ (lead bytes share rows, so each is looked at once).
  const ByteRanges singles = ranges_of([&](unsigned byte) {
    return byte != 0 && Step(start_, byte_class_[byte]) != 0;  // or a lone lead byte
  });
  std::vector<ByteRanges> seconds_of_row;
  for (std::size_t base = 0; base < lead_rows_.size(); base += 256) {
    seconds_of_row.push_back(ranges_of([&](unsigned second) {
      return Step(start_, lead_rows_[base + second]) != 0;
    }));
  }
  const auto seconds_of = [&](unsigned lead) -> const ByteRanges& {
    return seconds_of_row[static_cast<std::size_t>(lead_base_[lead]) / 256];
  };

  first_bytes_ = TREStartBytes();
  for (const auto& [low, high] : singles) {
    for (unsigned byte = low; byte <= high; ++byte) first_bytes_.Mark(static_cast<unsigned char>(byte));
  }
  for (unsigned lead = 1; lead < 256; ++lead) {
    if (lead_base_[lead] >= 0 && !seconds_of(lead).empty()) first_bytes_.Mark(static_cast<unsigned char>(lead));
  }

  TREStartSearch vector;
  vector.mode = TREStartSearch::sm_Vector;
  bool fits = true;
  for (const auto& [low, high] : singles) fits = fits && vector.AddSingles(low, high);
  for (unsigned lead = 1; lead < 256 && fits; ++lead) {
    if (lead_base_[lead] < 0) continue;
    for (const auto& [low, high] : seconds_of(lead)) {
      fits = fits && vector.AddPair(static_cast<unsigned char>(lead), low, high);
    }
  }

  TREStartSearch table;
  table.mode = TREStartSearch::sm_Table;
  table.table = first_bytes_.marked;

  if (literal_prefix_.size() >= 2) {
    plain_search_ = TREStartSearch();
    plain_search_.mode = TREStartSearch::sm_Vector;
    plain_search_.prefix = literal_prefix_;
    plain_search_.AddPair(static_cast<unsigned char>(literal_prefix_[0]),
                          static_cast<unsigned char>(literal_prefix_[1]));
  } else if (first_bytes_.count == 0) {
    plain_search_ = TREStartSearch();
  } else {
    plain_search_ = fits ? vector : table;
  }

  for (int separator = 0; separator < 2; ++separator) {
    TREStartSearch& search = anchored_search_[static_cast<std::size_t>(separator)];
    search = plain_search_;
    std::vector<unsigned char> extra;
    if (has_line_start_) extra.push_back('\n');
    if (NextLineEnd(start_) != 0) extra.push_back(separator == 0 ? '\r' : '\n');
    if (extra.empty()) continue;
    if (search.mode == TREStartSearch::sm_None) search.mode = TREStartSearch::sm_Vector;
    for (const unsigned char byte : extra) {
      if (search.mode == TREStartSearch::sm_Vector && !search.AddSingle(byte)) {
        search = table;
        for (const unsigned char again : extra) search.table[again] = true;
        break;
      }
      search.table[byte] = true;
    }
  }
}

void TRE_DFA::ComputeLiteralPrefix() {
  std::string& prefix = literal_prefix_;
  prefix.clear();
  State state = start_;
  // A state where "$" can hold ends the prefix too: a run may end there.
  while (!Accepting(state) && NextLineEnd(state) == 0 && prefix.size() < 32) {
    unsigned only = 0;
    for (unsigned character_class = 1; character_class < static_cast<unsigned>(class_count_);
         ++character_class) {
      if (Step(state, character_class) == 0) continue;
      if (only != 0) {
        only = 0;
        break;
      }
      only = character_class;
    }
    if (only == 0 || class_size_[only] != 1) break;
    prefix += CodeToStr(class_code_[only]);
    state = Step(state, only);
  }
}

}  // namespace tavimo
