// SPDX-License-Identifier: GPL-3.0-or-later
// Patterns whose complete automaton explodes: they compile into an automaton built on demand
// that stays within its budget, through cache resets, and keeps the results of the matcher;
// only what cannot run within the budget at all is too complex. The agreement with the
// reference on every short text is in re_exhaustive_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "regex/awk_str.h"
#include "regex/re_dfa.h"
#include "regex/re_nfa.h"
#include "regex/re_parser.h"
#include "matcher_with_automaton.h"
#include "regex_test_util.h"

namespace tavimo {
namespace {

using test::Sj;

using test::MatcherWithAutomaton;

std::string Dots(int count) { return std::string(static_cast<std::size_t>(count), '.'); }

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// Random texts of a (three in ten) and b, with LF and CR at the given rate per thousand.
std::vector<std::string> RandomTexts(unsigned seed, int count, std::size_t min_size,
                                     std::size_t max_size, int separators_per_thousand) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> size(min_size, max_size);
  std::uniform_int_distribution<int> pick(0, 999);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text(size(random), 'b');
    for (char& byte : text) {
      const int roll = pick(random);
      if (roll < 300) byte = 'a';
      if (roll >= 1000 - separators_per_thousand) byte = roll % 2 == 0 ? '\n' : '\r';
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

TEST(ReBoundedCompile, ExplodingPatternsCompileWithinTheBudget) {
  const std::string patterns[] = {
      ".*a" + Dots(20),
      ".*a" + Dots(21),
      ".*a" + Dots(40),
      "(a|b)*a" + Repeat("(a|b)", 20),
      "[ab]*a" + Repeat("[ab]", 20) + "$",
      "^.*" + Sj("あ") + Dots(20),
      "(.*a" + Dots(20) + ")+b",
      "(" + Repeat(".*a" + Dots(6), 4) + ")*",
  };
  const std::vector<std::string> texts = RandomTexts(7, 300, 150, 250, 20);
  for (const std::string& pattern : patterns) {
    MatcherWithAutomaton matcher;
    ASSERT_NO_THROW(matcher.SetRegExp(pattern)) << pattern;
    EXPECT_EQ(matcher.RegExp(), pattern);
    const TRE_DFA& dfa = matcher.CurrentDFA();
    EXPECT_FALSE(dfa.Complete()) << pattern;
    EXPECT_LE(dfa.StateCount(), 2) << pattern;  // the start and its line-start target
    EXPECT_LE(dfa.ByteSize(), TRE_DFA::kMaxBytes) << pattern;
    int start = 0, length = 0;
    for (const std::string& text : texts) matcher.Match(text, start, length);
    EXPECT_LE(dfa.ByteSize(), TRE_DFA::kMaxBytes) << pattern;
  }
}

// The leftmost-longest match of ".*a" and n dots: "." takes neither CR nor LF, so it lies
// in the first line holding an "a" with n characters after it, from the line's start to
// the last such "a" and its n characters.
std::pair<int, int> ExpectedDotsMatch(const std::string& text, int dots) {
  std::size_t line = 0;
  while (line <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", line);
    if (end == std::string::npos) end = text.size();
    long last = -1;
    for (std::size_t i = line; i + static_cast<std::size_t>(dots) < end; ++i) {
      if (text[i] == 'a') last = static_cast<long>(i);
    }
    if (last >= 0) {
      return {static_cast<int>(line) + 1, static_cast<int>(last - static_cast<long>(line)) + dots + 1};
    }
    line = end + 1;
  }
  return {0, 0};
}

TEST(ReBoundedCompile, ResultsHoldThroughCacheResets) {
  MatcherWithAutomaton matcher;
  const int dots = 20;
  matcher.SetRegExp(".*a" + Dots(dots));
  const std::vector<std::string> texts = RandomTexts(11, 600, 100, 400, 20);
  int failures = 0;
  for (const std::string& text : texts) {
    int start = -1, length = -1;
    matcher.Match(text, start, length);
    const auto expected = ExpectedDotsMatch(text, dots);
    if (expected != std::make_pair(start, length) && ++failures <= 10) {
      ADD_FAILURE() << "text [" << test::Escape(text) << "]: got " << start << "," << length
                    << " expected " << expected.first << "," << expected.second;
    }
  }
  EXPECT_EQ(failures, 0);
  // Enough distinct states were met to empty the cache, more than once.
  EXPECT_GE(matcher.CurrentDFA().CacheResets(), 2);
  EXPECT_LE(matcher.CurrentDFA().ByteSize(), TRE_DFA::kMaxBytes);
}

TEST(ReBoundedCompile, AnchorsHoldThroughCacheResets) {
  // "^" and "$" on a pattern built on demand: the first line starting with an "a" that has
  // 20 characters after it on its line, or none; "$" before CR only.
  MatcherWithAutomaton matcher;
  matcher.SetRegExp("^a" + Dots(10) + ".*a" + Dots(20) + "$");
  const std::vector<std::string> texts = RandomTexts(13, 800, 200, 600, 4);
  int failures = 0, matches = 0;
  for (const std::string& text : texts) {
    int start = -1, length = -1;
    matcher.Match(text, start, length);
    std::pair<int, int> expected{0, 0};
    for (std::size_t line = 0; line <= text.size();) {
      std::size_t end = text.find_first_of("\r\n", line);
      if (end == std::string::npos) end = text.size();
      const bool at_line_start = line == 0 || text[line - 1] == '\n';
      const bool line_end = end == text.size() || text[end] == '\r';
      const std::size_t size = end - line;
      if (at_line_start && line_end && size >= 32 && text[line] == 'a' && text[end - 21] == 'a') {
        expected = {static_cast<int>(line) + 1, static_cast<int>(size)};
        break;
      }
      line = end + 1;
    }
    matches += expected.first > 0;
    if (expected != std::make_pair(start, length) && ++failures <= 10) {
      ADD_FAILURE() << "text [" << test::Escape(text) << "]: got " << start << "," << length
                    << " expected " << expected.first << "," << expected.second;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(matches, 50);
  EXPECT_FALSE(matcher.CurrentDFA().Complete());
  EXPECT_GE(matcher.CurrentDFA().CacheResets(), 1);
}

TEST(ReBoundedCompile, TooComplexOnlyWhatCannotRunWithinTheBudget) {
  struct Case {
    std::string pattern;
    bool too_complex;
  } cases[] = {
      {Repeat("(", 12) + "a" + Repeat("+)", 12), false},  // 2^12 copies of a
      {Repeat("(", 15) + "a" + Repeat("+)", 15), true},   // past the NFA's bound
      {std::string(30000, 'a') + "b", false},             // 30 000 states, built on demand
      {std::string(70000, 'a'), true},
  };
  for (const Case& c : cases) {
    TAWKStr matcher;
    try {
      matcher.SetRegExp(c.pattern);
      EXPECT_FALSE(c.too_complex) << c.pattern.substr(0, 40);
    } catch (const ERegExpParser& e) {
      EXPECT_TRUE(c.too_complex) << c.pattern.substr(0, 40);
      EXPECT_EQ(e.what(), Sj("正規表現が複雑すぎます"));
      EXPECT_EQ(matcher.RegExp(), "");
    }
  }
  TAWKStr matcher;
  matcher.SetRegExp(std::string(30000, 'a') + "b");
  int start = 0, length = 0;
  EXPECT_EQ(matcher.Match("x" + std::string(30001, 'a') + "b", start, length), 3);
  EXPECT_EQ(length, 30001);
}

// Built from an NFA and a parser that are gone before the first step: every step of an
// automaton built on demand works from the builder's own copy (AddressSanitizer sees any
// read of the freed NFA).
TEST(ReBoundedCompile, AutomatonOutlivesItsNfa) {
  struct Case {
    std::string pattern;
    std::string text;
    bool complete;
    bool accepting;
  } cases[] = {
      {".*a" + Dots(20), "xxa" + std::string(20, 'b'), false, true},
      {".*a" + Dots(20), "xxa" + std::string(19, 'b'), false, false},
      {"a(b|c)*d", "abcd", true, true},
  };
  for (const Case& c : cases) {
    auto parser = std::make_unique<TREParser>(c.pattern);
    parser->Run();
    auto nfa = std::make_unique<TRE_NFA>(*parser, LineStartCode, LineEndCode);
    nfa->Build();
    TRE_DFA dfa(*nfa);
    dfa.Build();
    nfa.reset();
    parser.reset();
    EXPECT_EQ(dfa.Complete(), c.complete) << c.pattern;
    TRE_DFA::State state = dfa.Start();
    for (const char byte : c.text) state = dfa.NextState(state, static_cast<unsigned char>(byte));
    EXPECT_EQ(dfa.Accepting(state), c.accepting) << c.pattern << " on " << c.text;
  }
}

}  // namespace
}  // namespace tavimo
