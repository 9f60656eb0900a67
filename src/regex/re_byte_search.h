// SPDX-License-Identifier: GPL-3.0-or-later
// Byte searches that find where a DFA run can begin: a literal prefix, a few double-byte
// first characters (a lead byte and a range of second bytes) and a few ranges of one-byte
// characters in one vector pass, or a table of bytes. Boundaries are the caller's. Tested by tests/regex/re_byte_search_test.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tavimo {

struct TREStartSearch {
  enum Mode : unsigned char {
    sm_None,    // nothing can begin a run
    sm_Vector,  // a pair or a single byte, the only pair being a prefix's first two bytes
                // when `prefix` is set
    sm_Table,   // any byte marked in `table`
  };
  static constexpr int kMaxPairs = 8;
  static constexpr int kMaxSingles = 8;

  Mode mode = sm_None;
  std::string prefix;  // at least 2 bytes when set; checked whole at a hit of its pair
  // Pair k: byte pair_first[k], then a byte from pair_low[k] to pair_high[k].
  std::array<unsigned char, kMaxPairs> pair_first{};
  std::array<unsigned char, kMaxPairs> pair_low{};
  std::array<unsigned char, kMaxPairs> pair_high{};
  int pair_count = 0;
  // Single k: a byte from single_low[k] to single_high[k].
  std::array<unsigned char, kMaxSingles> single_low{};
  std::array<unsigned char, kMaxSingles> single_high{};
  int single_count = 0;
  std::array<bool, 256> table{};

  // False when the list is full; the caller then falls back to the table.
  bool AddPair(unsigned char first, unsigned char low, unsigned char high);
  bool AddPair(unsigned char first, unsigned char second) { return AddPair(first, second, second); }
  bool AddSingles(unsigned char low, unsigned char high);
  bool AddSingle(unsigned char byte) { return AddSingles(byte, byte); }
  bool IsSingle(unsigned char byte) const;
};

// First index >= from where a run can begin by `search`, or size.
std::size_t FindStart(const unsigned char* text, std::size_t size, std::size_t from,
                      const TREStartSearch& search);

}  // namespace tavimo
