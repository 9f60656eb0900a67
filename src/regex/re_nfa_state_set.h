// SPDX-License-Identifier: GPL-3.0-or-later
// TRE_NFAStateSet: a set of NFA states as a bit array, the unit of the subset construction.
// Tested through tests/regex/re_automata_test.cpp.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavimo {

class TRE_NFAStateSet {
 public:
  explicit TRE_NFAStateSet(int state_count = 0)
      : words_(static_cast<std::size_t>(state_count) / 64 + 1, 0) {}

  void Include(int state) { words_[static_cast<std::size_t>(state) >> 6] |= Bit(state); }
  bool Contains(int state) const {
    return (words_[static_cast<std::size_t>(state) >> 6] & Bit(state)) != 0;
  }
  bool Empty() const {
    for (std::uint64_t word : words_) {
      if (word != 0) return false;
    }
    return true;
  }
  void ClearAll() { std::fill(words_.begin(), words_.end(), 0); }
  bool operator==(const TRE_NFAStateSet& other) const { return words_ == other.words_; }
  std::size_t Hash() const {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t word : words_) hash = (hash ^ word) * 0x100000001B3ull + (hash >> 29);
    return static_cast<std::size_t>(hash);
  }
  std::size_t ByteSize() const { return words_.size() * sizeof(std::uint64_t); }
  const std::vector<std::uint64_t>& Words() const { return words_; }
  // Calls visit(state) for every member, in increasing order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t w = 0; w < words_.size(); ++w) {
      for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
        visit(static_cast<int>(w * 64 + static_cast<unsigned>(__builtin_ctzll(bits))));
      }
    }
  }

 private:
  static std::uint64_t Bit(int state) { return std::uint64_t{1} << (state & 63); }
  std::vector<std::uint64_t> words_;
};

struct TRE_NFAStateSetHash {
  std::size_t operator()(const TRE_NFAStateSet& set) const { return set.Hash(); }
};

}  // namespace tavimo
