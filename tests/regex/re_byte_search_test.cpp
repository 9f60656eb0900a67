// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of FindStart, the byte search behind the matcher's skip loops, at and across the
// edges of its 16-byte blocks.
#include "regex/re_byte_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace tavimo {
namespace {

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TREStartSearch PrefixSearch(const std::string& prefix) {
  TREStartSearch search;
  search.mode = TREStartSearch::sm_Vector;
  search.prefix = prefix;
  search.AddPair(static_cast<unsigned char>(prefix[0]), static_cast<unsigned char>(prefix[1]));
  return search;
}

TEST(ReByteSearch, PrefixFindsTheLeftmostWholeOccurrence) {
  struct Case { std::string text; std::string prefix; std::size_t from; std::size_t expected; } cases[] = {
      {"xxabcabc", "abc", 0, 2}, {"xxabcabc", "abc", 3, 5}, {"abab", "abc", 0, 4},
      {"ab", "abc", 0, 2}, {"ab", "ab", 0, 0}, {"\x83\x89\x83\x57", "\x83\x57", 0, 2},
      {std::string(40, 'z') + "Q7", "Q7", 0, 40}, {std::string(15, 'z') + "Q7", "Q7", 0, 15},
      {std::string(16, 'z') + "Q", "QR", 0, 17}, {std::string(20, 'a') + "abx" + "abc", "abc", 0, 23},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindStart(Bytes(c.text), c.text.size(), c.from, PrefixSearch(c.prefix)), c.expected) << c.text;
  }
}

TEST(ReByteSearch, PairsAndSinglesAtEveryOffset) {
  TREStartSearch search;
  search.mode = TREStartSearch::sm_Vector;
  search.AddPair(0x83, 0x5C);
  search.AddPair(0x82, 0xA0);
  search.AddSingle('q');
  for (std::size_t at = 0; at + 1 < 40; ++at) {
    std::string text(40, '\x83');  // lead bytes everywhere, a hit only at `at`
    switch (at % 3) {
      case 0: text[at + 1] = '\x5C'; break;
      case 1: text[at] = '\x82'; text[at + 1] = '\xA0'; break;
      case 2: text[at] = 'q'; break;
    }
    EXPECT_EQ(FindStart(Bytes(text), text.size(), 0, search), at) << at;
    EXPECT_EQ(FindStart(Bytes(text), text.size(), at + 1, search), 40u) << at;
  }
  const std::string lone = "\x83";
  EXPECT_EQ(FindStart(Bytes(lone), 1, 0, search), 1u);
}

// Every text size and start around the block edges, against a byte-by-byte reference.
TEST(ReByteSearch, AgreesWithAReferenceForEverySizeAndStart) {
  TREStartSearch search;
  search.mode = TREStartSearch::sm_Vector;
  search.AddPair(0x83, 0x40, 0x5C);
  search.AddSingles('0', '9');
  const auto reference = [&](const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(text[i]);
      if (byte >= '0' && byte <= '9') return i;
      const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      if (byte == 0x83 && next >= 0x40 && next <= 0x5C) return i;
    }
    return text.size();
  };
  // Hits are rare, so that many searches reach the last, overlapping block.
  const char alphabet[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',
                           'n', '\x83', '\x83', '\x5C', '\x60', '5'};
  std::uint32_t random = 12345;
  for (std::size_t size = 0; size <= 70; ++size) {
    for (int round = 0; round < 20; ++round) {
      std::string text;
      for (std::size_t i = 0; i < size; ++i) {
        random = random * 1103515245u + 12345u;
        text += alphabet[(random >> 16) % std::size(alphabet)];
      }
      for (std::size_t from = 0; from <= size; ++from) {
        ASSERT_EQ(FindStart(Bytes(text), size, from, search), reference(text, from))
            << "size " << size << " from " << from;
      }
    }
  }
}

TEST(ReByteSearch, ListsAreBounded) {
  TREStartSearch search;
  for (int k = 0; k < TREStartSearch::kMaxSingles; ++k) EXPECT_TRUE(search.AddSingle(static_cast<unsigned char>('a' + k)));
  EXPECT_TRUE(search.AddSingle('a'));  // already there
  EXPECT_FALSE(search.AddSingle('z'));
  for (int k = 0; k < TREStartSearch::kMaxPairs; ++k) EXPECT_TRUE(search.AddPair(0x83, static_cast<unsigned char>(k)));
  EXPECT_FALSE(search.AddPair(0x83, 0x99));
}

TEST(ReByteSearch, TableAndNone) {
  TREStartSearch search;
  const std::string text = "abcx";
  EXPECT_EQ(FindStart(Bytes(text), text.size(), 0, search), 4u);
  search.mode = TREStartSearch::sm_Table;
  search.table['x'] = true;
  EXPECT_EQ(FindStart(Bytes(text), text.size(), 0, search), 3u);
  EXPECT_EQ(FindStart(Bytes(text), 3, 0, search), 3u);
}

}  // namespace
}  // namespace tavimo
