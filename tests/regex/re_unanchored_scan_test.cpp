// SPDX-License-Identifier: GPL-3.0-or-later
// Searches over long texts where the runs from successive positions add up to far more than
// the text: the result of each, and that every search reads each byte a bounded number of
// times (the unanchored passes decide, and the failed runs stop later ones). Short texts:
// re_exhaustive_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/awk_str.h"
#include "regex/re_state_budget.h"
#include "matcher_with_automaton.h"
#include "regex_test_util.h"

namespace tavimo {
namespace {

using test::Sj;

using test::MatcherWithAutomaton;

// About `size` bytes of station text in lines of 60 to 90 bytes, each ended by `newline`
// (none: one line), without the letters the patterns below look for.
std::string Filler(std::size_t size, const std::string& newline) {
  const std::string pieces[] = {Sj("ネットラジオ"), Sj("放送局"), " DJ Tor ", "128kbps ",
                                Sj("深夜の雑談"), Sj("ソング"), "J-POP ", Sj("実況中！")};
  std::string text, line;
  for (std::size_t k = 0; text.size() + line.size() < size; ++k) {
    line += pieces[(k * 7 + k / 5) % std::size(pieces)];
    if (!newline.empty() && line.size() >= 60 + (k % 4) * 10) {
      text += line + newline;
      line.clear();
    }
  }
  return text + line + (line.empty() ? "" : newline);
}

struct LongCase {
  const char* name;
  std::string pattern;
  std::string text;
  int start;  // 0: no match
  int length;
  TMatchCORE_LineSeparator separator = mcls_CRLF;
  bool fuzzy = false;
  // The bytes read are at most this many times the text's: an anchored search with a match
  // reads a line once more before the runs stop where an earlier one failed, and then a
  // byte or two from each start.
  int reads = 4;
};

std::vector<LongCase> Cases() {
  const std::size_t n = 100000;
  const std::string one_line = Filler(n, "");
  const std::string crlf = Filler(n, "\r\n");
  const std::string lf = Filler(n, "\n");
  const std::string game = Sj("ゲーム");
  const int whole = static_cast<int>(n);
  // "ｃQーム": the bytes of "ゲーム" straddle its characters, from its second byte on.
  std::string straddling;
  while (straddling.size() + 7 <= n) straddling += Sj("ｃQーム");
  const std::string exploding = Sj(".*ゲ") + std::string(20, '.') + Sj("ム");
  const auto at = [](const std::string& text, std::size_t tail) {
    return static_cast<int>(text.size() - tail) + 1;
  };
  // Lines of "x" the runs read to their ends; in the last, "y" ends a match before the
  // leftmost one (from its "x") does.
  std::string xs;
  for (int k = 0; k < 1000; ++k) xs += std::string(80, 'x') + "\r\n";
  const std::string last_xs = "x" + std::string(50, 'w') + "yz";
  // Lines of characters whose both bytes are lead-byte values, read back from the end.
  std::string leads;
  for (int k = 0; k < 1000; ++k) leads += std::string(80, '\x83') + "\r\n";
  std::vector<LongCase> cases = {
      {"no match, one line", Sj(".*ゲーム"), one_line, 0, 0},
      {"match at the end, one line", Sj(".*ゲーム"), one_line + game,
       1, static_cast<int>(one_line.size() + 6)},
      {"no match, CR LF lines", Sj(".*ゲーム"), crlf, 0, 0},
      {"match in the last line", Sj(".*ゲーム"), crlf + Sj("最後のゲーム"), at(crlf + Sj("最後のゲーム"), 12), 12},
      {"no match, bytes straddle characters", Sj(".*ゲーム"), straddling, 0, 0},
      {"match after straddling bytes", Sj("[^ｃ]*ゲーム"), straddling + game, at(straddling + game, 11), 11},
      {"^ $, no match", Sj("^.*ゲーム$"), crlf, 0, 0},
      {"leftmost before the earliest end", "x.*z|y", xs + last_xs, at(xs + last_xs, 53), 53},
      {"lead-byte values, then Q", ".*Q", leads + std::string(80, '\x83') + "Q", at(leads, 0), 81},
      {"lead-byte values, Q a second byte", ".*Q", leads + std::string(81, '\x83') + "Q", 0, 0},
      {"^ $, match in the last line", Sj("^.*ゲーム$"), crlf + game + "\r\n", at(crlf + game + "\r\n", 8), 6,
       mcls_CRLF},
      {"^ $ by LF, no match", Sj("^.*ゲーム$"), lf, 0, 0, mcls_LF},
      {"^ $ by LF, CR in the line", Sj("^.*ゲーム$"), lf + game + "\r\n", 0, 0, mcls_LF},
      {"^ $ by LF, match", Sj("^.*ゲーム\r?$"), lf + game + "\r\n", at(lf + game + "\r\n", 8), 7,
       mcls_LF},
      // "$" before a separator the pattern reads on: the pass cannot rule it out, the runs do.
      {"$ past a separator", Sj("(.|\r)*ゲーム$"), crlf + game + "\r\n", 0, 0},
      // Runs from every "x" of the long line read to its end before the last line matches.
      {"$, a long line of x, then the match", "x.*z$", std::string(n, 'x') + "\r\nxz",
       static_cast<int>(n) + 3, 2, mcls_CRLF, false, 7},
      {"$, lines of x, then the match", "x.*z$", xs + "xyz", at(xs + "xyz", 3), 3, mcls_CRLF, false,
       6},
      {"$ at once", Sj("x*$"), crlf, static_cast<int>(crlf.find('\r')) + 1, 0},
      {"lone lead byte at the end, no match", ".*c\\x83", std::string(n, 'b') + "\x83", 0, 0},
      {"lone lead byte at the end, match", ".*c\\x83", std::string(n, 'b') + "c\x83", 1, whole + 2},
      {"fuzzy, no match", Sj(".*ゲーム"), one_line, 0, 0, mcls_CRLF, true},
      {"fuzzy, match", Sj(".*ゲーム"), one_line + Sj("げーむ"), 1, static_cast<int>(one_line.size() + 6),
       mcls_CRLF, true},
      {"built on demand, no match", exploding, crlf, 0, 0},
      {"built on demand, match", exploding, one_line + Sj("ゲ") + std::string(20, 'x') + Sj("ム"),
       1, static_cast<int>(one_line.size() + 24)},
  };
  return cases;
}

// A search reads at most the runs that showed the text long, one pass forwards, and for a
// plain pattern with a match one pass backwards and the run from where that begins; an
// anchored one with a match, runs that stop where an earlier one failed.
TEST(ReUnanchoredScan, LongTextsKeepTheirResultsAndTheirSearchesStayLinear) {
  for (const LongCase& c : Cases()) {
    MatcherWithAutomaton matcher;
    matcher.SetLineSeparator(c.separator);
    matcher.SetUseFuzzyCharDic(c.fuzzy);
    matcher.SetRegExp(c.pattern);
    int start = -1, length = -1;
    matcher.Match(c.text, start, length);
    EXPECT_EQ(start, c.start) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_LE(matcher.BytesRead(), static_cast<std::size_t>(c.reads) * c.text.size() + 200)
        << c.name;

  }
}

// The unanchored automaton is a member of the shared budget beside its pattern's, and a
// small budget that both fill keeps the results.
TEST(ReUnanchoredScan, CompanionChargesTheSharedBudget) {
  constexpr std::size_t kLimit = 256 << 10;
  TREStateBudget budget(kLimit);
  MatcherWithAutomaton bounded, free;
  bounded.SetStateBudget(&budget);
  const std::string pattern = ".*a" + std::string(18, '.') + "c";
  bounded.SetRegExp(pattern);
  free.SetRegExp(pattern);
  ASSERT_FALSE(bounded.CurrentDFA().Complete());
  EXPECT_EQ(budget.Automata(), 1);
  // "a" and "b" at random with no "c": every run fails, and the pass needs a new state at
  // almost every step.
  std::string text;
  unsigned seed = 12345;
  for (int k = 0; k < 20000; ++k) {
    seed = seed * 1103515245u + 12345u;
    text += (seed >> 16) % 2 != 0 ? 'a' : 'b';
  }
  for (const std::string& sample : {text, text + "c", text.substr(0, 5000) + "c" + text}) {
    int start = -1, length = -1, expected_start = -1, expected_length = -1;
    bounded.Match(sample, start, length);
    free.Match(sample, expected_start, expected_length);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(expected_start, expected_length));
    EXPECT_LE(budget.Used(), kLimit);
  }
  EXPECT_EQ(budget.Members(), 1);
  EXPECT_EQ(budget.Automata(), 2);
  EXPECT_GE(budget.Resets(), 1);
  ASSERT_NE(bounded.CurrentDFA().Unanchored(), nullptr);
  EXPECT_GE(bounded.CurrentDFA().Unanchored()->CacheResets(), 1);
}

}  // namespace
}  // namespace tavimo
