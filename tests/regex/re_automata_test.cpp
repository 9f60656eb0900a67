// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of TRE_NFA, TRE_NFAStateSet and TRE_DFA: where "^" and "$" are anchors, the
// transitions of the built automaton, and the classes that merge alike codes.
#include <gtest/gtest.h>

#include "regex/re_dfa.h"
#include "regex/re_nfa.h"
#include "regex/re_nfa_state_set.h"
#include "regex_test_util.h"

namespace tavimo {
namespace {

using test::Sj;

struct Compiled {
  explicit Compiled(const std::string& pattern)
      : parser(pattern), nfa(parser, LineStartCode, LineEndCode), dfa(nfa) {
    parser.Run();
    nfa.Build();
    dfa.Build();
  }
  TREParser parser;
  TRE_NFA nfa;
  TRE_DFA dfa;
};

TEST(ReAutomata, AnchorsOnlyFromTheStartOrIntoTheFinalState) {
  struct Case { std::string pattern; bool line_start; bool line_end; } cases[] = {
      {"^a", true, false},   {"a$", false, true},    {"^$", true, true},
      {"x^y", false, false}, {"a$b", false, false},  {"a?^b", false, false},
      {"(^a)", true, false}, {"a|^b", true, false},  {"^*", false, false},
      {"^+", true, false},   {"$+", false, false},   {"(a$)?", false, true},
      {"(a|b$)", false, true}, {"^?a", true, false}, {"[$^]", false, false},
  };
  for (const auto& c : cases) {
    const Compiled compiled(c.pattern);
    EXPECT_EQ(compiled.nfa.HasLineStart(), c.line_start) << c.pattern;
    EXPECT_EQ(compiled.nfa.HasLineEnd(), c.line_end) << c.pattern;
    EXPECT_EQ(compiled.dfa.HasLineStart(), c.line_start) << c.pattern;
    EXPECT_EQ(compiled.dfa.HasLineEnd(), c.line_end) << c.pattern;
  }
}

TEST(ReAutomata, NextStateFollowsCodes) {
  const Compiled compiled(Sj("[ぁ-ん]ソ"));
  const TRE_DFA& dfa = compiled.dfa;
  const TRE_DFA::State start = dfa.Start();
  EXPECT_FALSE(dfa.Accepting(start));
  EXPECT_EQ(dfa.NextState(start, 0x829E), 0u);
  EXPECT_EQ(dfa.NextState(start, 0x82F2), 0u);
  EXPECT_EQ(dfa.NextState(start, 0x835C), 0u);
  const TRE_DFA::State kana = dfa.NextState(start, 0x829F);
  ASSERT_NE(kana, 0u);
  EXPECT_EQ(dfa.NextState(start, 0x82F1), kana);
  EXPECT_EQ(dfa.NextState(kana, '\\'), 0u);
  EXPECT_TRUE(dfa.Accepting(dfa.NextState(kana, 0x835C)));
  EXPECT_EQ(dfa.NextState(0, 0x829F), 0u);
  EXPECT_EQ(dfa.NextLineEnd(start), 0u);
}

TEST(ReAutomata, AnchorTransitionsAreTheirOwn) {
  const Compiled compiled("^a$");
  const TRE_DFA& dfa = compiled.dfa;
  EXPECT_EQ(dfa.NextState(dfa.Start(), 'a'), 0u);
  const TRE_DFA::State line_start = dfa.NextLineStart(dfa.Start());
  ASSERT_NE(line_start, 0u);
  const TRE_DFA::State a = dfa.NextState(line_start, 'a');
  ASSERT_NE(a, 0u);
  EXPECT_FALSE(dfa.Accepting(a));
  EXPECT_TRUE(dfa.Accepting(dfa.NextLineEnd(a)));
  // A pattern character with a reserved code is an ordinary, unreachable range.
  const Compiled reserved("\\xfffd\\xfffe\\xffff");
  EXPECT_FALSE(reserved.nfa.HasLineStart());
  EXPECT_EQ(reserved.dfa.NextLineStart(reserved.dfa.Start()), 0u);
  EXPECT_EQ(reserved.dfa.FirstBytes().marked[0xFF], false);
}

TEST(ReAutomata, CodesTreatedAlikeShareAClass) {
  struct Case { std::string pattern; int classes; } cases[] = {
      {".", 2}, {"[a-z]|m", 2}, {"abc", 4}, {"[a-z]m", 3}, {"[^a]", 2}, {"a|b|c", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Compiled(c.pattern).dfa.ClassCount(), c.classes) << c.pattern;
}

TEST(ReAutomata, FirstBytes) {
  const Compiled single(Sj("ラジオ"));  // ラ is 83 89
  EXPECT_EQ(single.dfa.SingleFirstByte(), 0x83);
  const Compiled two("a|b");
  EXPECT_EQ(two.dfa.SingleFirstByte(), -1);
  EXPECT_TRUE(two.dfa.FirstBytes().marked['a']);
  EXPECT_TRUE(two.dfa.FirstBytes().marked['b']);
  EXPECT_FALSE(two.dfa.FirstBytes().marked['c']);
  EXPECT_EQ(two.dfa.FirstBytes().count, 2);
  EXPECT_EQ(Compiled(".").dfa.FirstBytes().count, -1);
}

TEST(ReAutomata, LiteralPrefix) {
  struct Case { std::string pattern; std::string prefix; } cases[] = {
      {Sj("ラジオ"), Sj("ラジオ")}, {"abc|abd", "ab"}, {"ab*", "a"}, {"(ab)+c", "ab"},
      {"a|b", ""}, {"", ""}, {"[a]bc", "abc"}, {R"(\\x)", R"(\x)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Compiled(c.pattern).dfa.LiteralPrefix(), c.prefix) << c.pattern;
}

TEST(ReAutomata, SubsetConstructionCountsStates) {
  struct Case { std::string pattern; int states; } cases[] = {
      {"", 1}, {"a", 2}, {"a*", 2}, {"(a|b)*abb", 5}, {"ab|ac", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(Compiled(c.pattern).dfa.StateCount(), c.states) << c.pattern;
}

TEST(ReAutomata, StateSetIsABitArray) {
  TRE_NFAStateSet a(130), b(130);
  EXPECT_TRUE(a.Empty());
  a.Include(0);
  a.Include(129);
  EXPECT_TRUE(a.Contains(129));
  EXPECT_FALSE(a.Contains(64));
  EXPECT_FALSE(a == b);
  b.Include(129);
  b.Include(0);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_EQ(a.ByteSize(), 24u);
  a.ClearAll();
  EXPECT_TRUE(a.Empty());
}

}  // namespace
}  // namespace tavimo
