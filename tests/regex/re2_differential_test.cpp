// SPDX-License-Identifier: GPL-3.0-or-later
// Differential test against RE2 in longest-match mode: generated ASCII patterns over the
// shared subset (literals, ".", classes, "*", "+", "?", alternation, groups; no anchors)
// on printable texts, where both must give the same leftmost-longest start and length.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <random>

#include "regex/awk_str.h"
#include "regex_test_util.h"

namespace tavimo {
namespace {

class AsciiPatterns {
 public:
  explicit AsciiPatterns(unsigned seed) : random_(seed) {}

  std::string RegExp(int depth) {
    std::string out = Term(depth);
    while (Chance(depth > 0 ? 30 : 10)) out += "|" + Term(depth);
    return out;
  }
  std::string Text() {
    static const char alphabet[] = "abcx.-";
    std::string out(Pick(13), ' ');
    for (char& byte : out) byte = alphabet[Pick(sizeof alphabet - 1)];
    return out;
  }

 private:
  std::size_t Pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }
  bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }
  std::string Term(int depth) {
    std::string out;
    const std::size_t factors = Pick(4);
    for (std::size_t i = 0; i < factors; ++i) out += Factor(depth);
    return out;
  }
  std::string Factor(int depth) {
    static const char* const atoms[] = {"a", "b", "c", "x", ".", "\\.", "-", "[ab]", "[^a]",
                                        "[a-c]", "[^a-bx]", "[.]", "[-a]", "[a-]", "()"};
    std::string out = depth > 0 && Chance(30) ? "(" + RegExp(depth - 1) + ")"
                                              : atoms[Pick(std::size(atoms))];
    switch (Pick(8)) {
      case 0: out += '*'; break;
      case 1: out += '+'; break;
      case 2: out += '?'; break;
      default: break;
    }
    return out;
  }
  std::mt19937 random_;
};

TEST(Re2Differential, LeftmostLongestAgreesOnGeneratedPatterns) {
  RE2::Options options;
  options.set_longest_match(true);
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);

  AsciiPatterns generator(4242);
  TAWKStr matcher;
  int checks = 0, disagreements = 0;
  for (int p = 0; p < 3000; ++p) {
    const std::string pattern = generator.RegExp(2);
    const RE2 re2(pattern, options);
    ASSERT_TRUE(re2.ok()) << pattern << ": " << re2.error();
    matcher.SetRegExp(pattern);
    for (int t = 0; t < 40; ++t) {
      const std::string text = generator.Text();
      re2::StringPiece found;
      int expected_start = 0, expected_length = 0;
      if (re2.Match(text, 0, text.size(), RE2::UNANCHORED, &found, 1)) {
        expected_start = static_cast<int>(found.data() - text.data()) + 1;
        expected_length = static_cast<int>(found.size());
      }
      int start = -1, length = -1;
      matcher.Match(text, start, length);
      ++checks;
      if ((start != expected_start || length != expected_length) && ++disagreements <= 20) {
        ADD_FAILURE() << "pattern [" << pattern << "] text [" << text << "]: ours " << start
                      << "," << length << ", RE2 " << expected_start << "," << expected_length;
      }
    }
  }
  EXPECT_EQ(disagreements, 0) << "of " << checks;
  EXPECT_EQ(checks, 3000 * 40);
}

}  // namespace
}  // namespace tavimo
