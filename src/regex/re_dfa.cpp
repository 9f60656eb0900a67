// SPDX-License-Identifier: GPL-3.0-or-later
// Character classes, the subset construction (complete, or on demand within a budget) and
// the flat layout the search loops use. Tested by tests/regex/re_automata_test.cpp,
// re_bounded_compile_test.cpp and re_exhaustive_test.cpp.
#include "regex/re_dfa.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "regex/re_messages.h"
#include "text/cp932.h"

namespace tavimo {

namespace {

using Signature = std::vector<std::pair<int, int>>;  // (from, target) of every transition
using ByteRanges = std::vector<std::pair<unsigned char, unsigned char>>;  // inclusive

[[noreturn]] void RaiseTooComplex() { throw ERegExpParser(RegexMessage(TREMessage::TooComplex), 0); }

// What the state sets' index keeps per entry beside the set's words (node, hash, pointer).
constexpr std::size_t kStateOverhead = 96;

}  // namespace

TRE_DFA::TRE_DFA(const TRE_NFA& nfa, TREStateBudget* budget) : nfa_(&nfa), given_budget_(budget) {
  lead_base_.fill(-1);
}

TRE_DFA::~TRE_DFA() {
  if (budget_ != nullptr) budget_->Leave(*this);
}

// The leaves of the tree are disjoint, so the ranges of the NFA's transitions are either
// identical or disjoint. Ranges taken by exactly the same transitions can never lead
// different ways and become one class, as RE2's ComputeByteMap merges bytes.
void TRE_DFA::ComputeClasses(const TRE_NFA& nfa,
                             std::vector<TRESubsetBuilder::ClassMove>& moves) {
  const int n = nfa.StateCount();
  std::map<std::uint32_t, Signature> by_range;  // ordered by lo, which fixes the numbering
  for (int k = 0; k < n; ++k) {
    for (const TRENFATransition& t : nfa.Transitions(k)) {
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

  moves.clear();
  for (const auto& [signature, character_class] : class_of_signature) {
    for (const auto& [from, target] : signature) moves.push_back({from, character_class, target});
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
  const TRE_NFA& nfa = *nfa_;
  nfa_ = nullptr;  // what is needed of it is copied below
  has_line_start_ = nfa.HasLineStart();
  has_line_end_ = nfa.HasLineEnd();
  std::vector<TRESubsetBuilder::ClassMove> moves;
  ComputeClasses(nfa, moves);
  line_start_column_ = static_cast<unsigned>(class_count_);
  line_end_column_ = line_start_column_ + 1;
  builder_ = std::make_unique<TRESubsetBuilder>(nfa, moves, line_start_column_, line_end_column_);
  moves = {};
  if (!BuildComplete()) StartOnDemand();
  std::vector<std::uint8_t> live;
  ComputeLiteralPrefix(live);
  ComputeStartSearches(live);
  // Joined last: from now on the budget may empty this cache, which it only does while
  // its members are matched (never while this thread still builds).
  if (!Complete() && given_budget_ != nullptr) {
    budget_ = given_budget_;
    budget_->Join(*this, static_cast<std::size_t>(builder_->Count() - pinned_) * state_bytes_);
  }
}

// Every state, breadth first from the start, while they fit the budget of a complete
// automaton; false (and nothing laid out) when they do not.
bool TRE_DFA::BuildComplete() {
  stride_ = static_cast<std::size_t>(class_count_) + 2;
  const std::size_t bytes_per_state =
      stride_ * sizeof(State) + builder_->SetBytes() + kStateOverhead;
  builder_->SetMaxStates(static_cast<int>(std::min<std::size_t>(
      kMaxCompleteStates, kMaxCompleteBytes / bytes_per_state)));
  if (builder_->AddStart() == 0) return false;

  // Ids count from 1; row 0 of the table is the dead state.
  std::vector<State> ids(2 * stride_, 0);
  std::vector<std::pair<unsigned, int>> targets;
  for (int id = 1; id <= builder_->Count(); ++id) {
    if (!builder_->Row(id, targets)) return false;
    ids.resize((static_cast<std::size_t>(builder_->Count()) + 1) * stride_, 0);
    for (const auto& [column, target] : targets) {
      ids[static_cast<std::size_t>(id) * stride_ + column] = static_cast<State>(target);
    }
  }

  // Renumber so that accepting states come last, and store row offsets.
  state_count_ = builder_->Count();
  std::vector<State> number(static_cast<std::size_t>(state_count_) + 1, 0);
  State next = 1;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) first_accepting_ = next * static_cast<State>(stride_);
    for (int id = 1; id <= state_count_; ++id) {
      if (builder_->Accepting(id) == (pass == 1)) number[static_cast<std::size_t>(id)] = next++;
    }
  }
  table_.assign(ids.size(), 0);
  for (std::size_t id = 1; id < number.size(); ++id) {
    const std::size_t row = number[id] * stride_;
    for (std::size_t column = 0; column < stride_; ++column) {
      table_[row + column] = number[ids[id * stride_ + column]] * static_cast<State>(stride_);
    }
  }
  start_ = number[1] * static_cast<State>(stride_);
  builder_->KeepFirst(0);
  builder_->ReleaseRowSpace();
  spare_builder_ = std::move(builder_);
  return true;
}

TRE_DFA::TRE_DFA(const TRE_DFA& anchored, std::unique_ptr<TRESubsetBuilder> builder)
    : nfa_(nullptr), builder_(std::move(builder)), given_budget_(anchored.given_budget_) {
  line_start_column_ = anchored.line_start_column_;
  line_end_column_ = anchored.line_end_column_;
  has_line_start_ = anchored.has_line_start_;
  has_line_end_ = anchored.has_line_end_;
  class_count_ = anchored.class_count_;
  byte_class_ = anchored.byte_class_;
  lead_base_ = anchored.lead_base_;
  lead_rows_ = anchored.lead_rows_;
  class_size_ = anchored.class_size_;
  class_code_ = anchored.class_code_;
  companion_ = true;
  builder_->SetUnanchored(true);
  StartOnDemand();
  if (given_budget_ != nullptr) {
    budget_ = given_budget_;
    budget_->Join(*this, static_cast<std::size_t>(builder_->Count() - pinned_) * state_bytes_);
  }
}

template <typename Make>
const TRE_DFA* TRE_DFA::Companion(std::unique_ptr<TRE_DFA>& slot, bool& failed, Make make) const {
  if (slot == nullptr && !failed) {
    try {
      slot.reset(new TRE_DFA(*this, make(Complete() ? *spare_builder_ : *builder_)));
    } catch (const ERegExpParser&) {
      failed = true;  // too large: the searches go on without it
    }
  }
  return slot.get();
}

const TRE_DFA* TRE_DFA::Unanchored() const {
  return Companion(unanchored_, unanchored_failed_, [](const TRESubsetBuilder& moves) {
    return std::make_unique<TRESubsetBuilder>(moves, TRESubsetBuilder::MovesOnly{});
  });
}

const TRE_DFA* TRE_DFA::Reversed() const {
  return Companion(reversed_, reversed_failed_, [](const TRESubsetBuilder& moves) {
    return std::make_unique<TRESubsetBuilder>(moves, TRESubsetBuilder::Reversed{});
  });
}

// From the start state alone, with a flags column per row; the start state and its
// line-start target are pinned in rows 1 and 2.
void TRE_DFA::StartOnDemand() {
  stride_ = static_cast<std::size_t>(class_count_) + 3;
  flags_column_ = static_cast<unsigned>(class_count_) + 2;
  const std::size_t bytes_per_state =
      stride_ * sizeof(State) + builder_->SetBytes() + kStateOverhead;
  const std::size_t fixed = builder_->FixedBytes() + lead_rows_.size() * sizeof(std::uint16_t) +
                            2 * builder_->SetBytes() + stride_ * sizeof(State);
  if (fixed + kMinCachedStates * bytes_per_state > kMaxBytes) RaiseTooComplex();
  const std::size_t max_states = (kMaxBytes - fixed) / bytes_per_state;
  state_bytes_ = bytes_per_state;
  builder_->SetMaxStates(static_cast<int>(max_states));
  max_table_size_ = (max_states + 1) * stride_;
  builder_->KeepFirst(0);
  builder_->ReleaseRowSpace();
  scratch_ = TRE_NFAStateSet(builder_->NfaStates());
  table_.assign(stride_, 0);
  AppendRow(builder_->AddStart());
  start_ = static_cast<State>(stride_);
  if (has_line_start_) LazyStep(start_, line_start_column_);
  pinned_ = builder_->Count();
}

std::size_t TRE_DFA::ByteSize() const {
  std::size_t bytes = table_.capacity() * sizeof(State) + lead_rows_.size() * sizeof(std::uint16_t);
  if (!Complete()) {
    bytes += builder_->FixedBytes() + scratch_.ByteSize() +
             static_cast<std::size_t>(builder_->Count()) * (builder_->SetBytes() + kStateOverhead);
  }
  return bytes;
}

void TRE_DFA::AppendRow(int id) const {
  const std::size_t size = (static_cast<std::size_t>(id) + 1) * stride_;
  // Grown by doubling, but never past the rows the budget allows.
  if (size > table_.capacity()) {
    table_.reserve(std::max(size, std::min(2 * table_.capacity(), max_table_size_)));
  }
  table_.resize(size, kUnknown);
  table_[static_cast<std::size_t>(id) * stride_ + flags_column_] = builder_->Accepting(id) ? 1 : 0;
}

TRE_DFA::State TRE_DFA::BuildStep(State state, unsigned column) const {
  const int id = static_cast<int>(state / stride_);
  if (!builder_->Target(id, column, scratch_)) {
    table_[state + column] = 0;
    return 0;
  }
  int target = builder_->Find(scratch_);
  bool emptied = false;
  if (target == 0) {
    // The shared budget first: when it is full, every other member was emptied, and so
    // is this one below.
    const bool within = budget_ == nullptr || budget_->Charge(*this, state_bytes_);
    target = within ? builder_->Add(scratch_) : 0;
    if (target == 0) {
      EmptyCache(!within);
      emptied = true;
      target = builder_->Find(scratch_);
      if (target == 0) target = builder_->Add(scratch_);
      if (budget_ != nullptr) budget_->Recharge(*this, state_bytes_);
    }
    if (static_cast<std::size_t>(target) * stride_ >= table_.size()) AppendRow(target);
  }
  const State next = static_cast<State>(static_cast<std::size_t>(target) * stride_);
  if (!emptied || id <= pinned_) table_[state + column] = next;
  return next;
}

// Full: keep the pinned states, with their steps forgotten, and start again.
void TRE_DFA::EmptyCache(bool release) const {
  builder_->KeepFirst(pinned_);
  table_.resize((static_cast<std::size_t>(pinned_) + 1) * stride_);
  if (release) table_.shrink_to_fit();
  for (std::size_t row = stride_; row < table_.size(); row += stride_) {
    std::fill_n(table_.begin() + static_cast<std::ptrdiff_t>(row), flags_column_, kUnknown);
  }
  ++cache_resets_;
}

void TRE_DFA::LiveColumns(State state, std::vector<std::uint8_t>& live) const {
  if (!Complete()) {
    builder_->LiveColumns(static_cast<int>(state / stride_), live);
    return;
  }
  live.assign(static_cast<std::size_t>(line_end_column_) + 1, 0);
  if (state == 0) return;
  for (std::size_t column = 0; column < live.size(); ++column) live[column] = table_[state + column] != 0;
}

TRE_DFA::State TRE_DFA::Follow(State state, unsigned column) const {
  if (state == 0) return 0;
  return Complete() ? table_[state + column] : LazyStep(state, column);
}

unsigned TRE_DFA::ClassOf(TREChar code) const {
  if (code < 256) return byte_class_[code];
  const int base = lead_base_[code >> 8];
  return base < 0 ? 0 : lead_rows_[static_cast<std::size_t>(base) + (code & 0xFF)];
}

TRE_DFA::State TRE_DFA::NextState(State state, TREChar code) const {
  return Follow(state, ClassOf(code));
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
void TRE_DFA::ComputeStartSearches(std::vector<std::uint8_t>& live) {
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
  LiveColumns(start_, live);
  const ByteRanges singles = ranges_of([&](unsigned byte) {
    return byte != 0 && live[byte_class_[byte]] != 0;  // or a lone lead byte
  });
  std::vector<ByteRanges> seconds_of_row;
  for (std::size_t base = 0; base < lead_rows_.size(); base += 256) {
    seconds_of_row.push_back(ranges_of([&](unsigned second) {
      return live[lead_rows_[base + second]] != 0;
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
    if (live[line_end_column_]) extra.push_back(separator == 0 ? '\r' : '\n');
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

void TRE_DFA::ComputeLiteralPrefix(std::vector<std::uint8_t>& live) {
  std::string& prefix = literal_prefix_;
  prefix.clear();
  State state = start_;
  // A state where "$" can hold ends the prefix too: a run may end there.
  for (;;) {
    if (Accepting(state) || prefix.size() >= 32) break;
    LiveColumns(state, live);
    if (live[line_end_column_]) break;
    unsigned only = 0;
    for (unsigned character_class = 1; character_class < static_cast<unsigned>(class_count_);
         ++character_class) {
      if (!live[character_class]) continue;
      if (only != 0) {
        only = 0;
        break;
      }
      only = character_class;
    }
    if (only == 0 || class_size_[only] != 1) break;
    prefix += CodeToStr(class_code_[only]);
    state = Follow(state, only);
  }
}

}  // namespace tavimo
