// Tests of the byte searches behind the matcher's skip loops, at and across the edges of
// their 16-byte blocks.
#include "regex/re_byte_search.h"

#include <gtest/gtest.h>

#include <string>

namespace tavimo {
namespace {

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(ReByteSearch, FindPrefixFindsTheLeftmostWholeOccurrence) {
  struct Case { std::string text; std::string prefix; std::size_t from; std::size_t expected; } cases[] = {
      {"xxabcabc", "abc", 0, 2}, {"xxabcabc", "abc", 3, 5}, {"abab", "abc", 0, 4},
      {"ab", "abc", 0, 2}, {"ab", "ab", 0, 0}, {"\x83\x89\x83\x57", "\x83\x57", 0, 2},
      {std::string(40, 'z') + "Q7", "Q7", 0, 40}, {std::string(15, 'z') + "Q7", "Q7", 0, 15},
      {std::string(16, 'z') + "Q", "QR", 0, 17},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindPrefix(Bytes(c.text), c.text.size(), c.from, c.prefix), c.expected) << c.text;
  }
}

TEST(ReByteSearch, FindAnyPairAtEveryOffset) {
  TREBytePairs pairs;
  pairs.first = {0x83, 0x82};
  pairs.second = {0x5C, 0xA0};
  pairs.count = 2;
  for (std::size_t at = 0; at + 1 < 40; ++at) {
    std::string text(40, '\x83');  // lead bytes everywhere, a pair only at `at`
    text[at + 1] = (at % 2 == 0) ? '\x5C' : '\xA0';
    if (at % 2 == 1) text[at] = '\x82';
    EXPECT_EQ(FindAnyPair(Bytes(text), text.size(), 0, pairs), at) << at;
    EXPECT_EQ(FindAnyPair(Bytes(text), text.size(), at + 1, pairs), 40u) << at;
  }
  const std::string lone = "\x83";
  EXPECT_EQ(FindAnyPair(Bytes(lone), 1, 0, pairs), 1u);
}

TEST(ReByteSearch, FindAnyOfAcrossBlockEdges) {
  const unsigned char needles[] = {'q', 'z', 0x83};
  for (std::size_t at = 0; at < 40; ++at) {
    std::string text(40, 'a');
    text[at] = (at % 3 == 0) ? 'q' : (at % 3 == 1) ? 'z' : '\x83';
    for (int count = 1; count <= 3; ++count) {
      const std::size_t expected = (static_cast<int>(at % 3) < count) ? at : 40;
      EXPECT_EQ(FindAnyOf(Bytes(text), text.size(), 0, needles, count), expected) << at << " " << count;
    }
    EXPECT_EQ(FindAnyOf(Bytes(text), text.size(), at + 1, needles, 3), 40u);
  }
}

TEST(ReByteSearch, FindMarked) {
  std::array<bool, 256> marked{};
  marked['x'] = true;
  const std::string text = "abcx";
  EXPECT_EQ(FindMarked(Bytes(text), text.size(), 0, marked), 3u);
  EXPECT_EQ(FindMarked(Bytes(text), 3, 0, marked), 3u);
}

}  // namespace
}  // namespace tavimo
