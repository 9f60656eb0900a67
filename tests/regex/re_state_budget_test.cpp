// SPDX-License-Identifier: GPL-3.0-or-later
// The state budget shared by automata built on demand: what they charge stays within its
// limit, a full budget empties every member's cache as one, results hold through that, and
// members that go take their charge with them. And a search given up at a cancel.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "regex/awk_str.h"
#include "regex/re_state_budget.h"
#include "matcher_with_automaton.h"

namespace tavimo {
namespace {

using test::MatcherWithAutomaton;

// Texts of "a" and "b", on which ".*a" followed by dots needs a new state at almost every
// step.
std::vector<std::string> Texts(unsigned seed, int count, std::size_t size) {
  std::mt19937 random(seed);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text;
    for (std::size_t k = 0; k < size; ++k) text += (random() & 1) != 0 ? 'a' : 'b';
    texts.push_back(text + "c");
  }
  return texts;
}

std::vector<std::unique_ptr<MatcherWithAutomaton>> Matchers(TREStateBudget* budget) {
  std::vector<std::unique_ptr<MatcherWithAutomaton>> matchers;
  for (int dots = 14; dots < 22; ++dots) {
    auto matcher = std::make_unique<MatcherWithAutomaton>();
    matcher->SetStateBudget(budget);
    matcher->SetRegExp(".*a" + std::string(static_cast<std::size_t>(dots), '.') + "c");
    EXPECT_FALSE(matcher->CurrentDFA().Complete());
    matchers.push_back(std::move(matcher));
  }
  return matchers;
}

TEST(ReStateBudget, AllMembersStayWithinOneLimitAndKeepTheirResults) {
  constexpr std::size_t kLimit = 512 << 10;  // a quarter of what one automaton may hold
  TREStateBudget budget(kLimit);
  TREStateBudget roomy(std::size_t{1} << 30);
  auto bounded = Matchers(&budget);
  auto free = Matchers(&roomy);
  ASSERT_EQ(budget.Members(), 8);
  int failures = 0;
  for (const std::string& text : Texts(5, 40, 300)) {
    for (std::size_t m = 0; m < bounded.size(); ++m) {
      int start = -1, length = -1, expected_start = -1, expected_length = -1;
      bounded[m]->Match(text, start, length);
      free[m]->Match(text, expected_start, expected_length);
      if ((start != expected_start || length != expected_length) && ++failures <= 5)
        ADD_FAILURE() << "matcher " << m << " on " << text;
      ASSERT_LE(budget.Used(), kLimit);
    }
  }
  EXPECT_EQ(failures, 0);
  // The members together wanted far more than the limit, and each was emptied by it.
  EXPECT_GT(roomy.Used(), 4 * kLimit);
  EXPECT_GE(budget.Resets(), 3);
  for (const auto& matcher : bounded) EXPECT_GE(matcher->CurrentDFA().CacheResets(), 3);
  EXPECT_EQ(roomy.Resets(), 0);
}

TEST(ReStateBudget, MembersThatGoTakeTheirChargeWithThem) {
  TREStateBudget budget(std::size_t{1} << 30);
  auto matchers = Matchers(&budget);
  for (const std::string& text : Texts(7, 5, 200)) {
    int start = 0, length = 0;
    for (const auto& matcher : matchers) matcher->Match(text, start, length);
  }
  ASSERT_GT(budget.Used(), 0u);
  // A pattern's two companions (unanchored, reversed) are members of their own once made,
  // counted with their pattern, and go with it.
  for (const auto& matcher : matchers) {
    ASSERT_NE(matcher->CurrentDFA().Unanchored(), nullptr);
    ASSERT_NE(matcher->CurrentDFA().Reversed(), nullptr);
  }
  ASSERT_EQ(budget.Members(), 8);
  ASSERT_EQ(budget.Automata(), 24);
  matchers.resize(4);
  EXPECT_EQ(budget.Members(), 4);
  EXPECT_EQ(budget.Automata(), 12);
  matchers.clear();
  EXPECT_EQ(budget.Members(), 0);
  EXPECT_EQ(budget.Automata(), 0);
  EXPECT_EQ(budget.Used(), 0u);
}

// One match of an exploding pattern on a long text can take long; a cancel set before it
// (or during it) makes it give up as no match, and a later match without it is whole.
TEST(ReMatchCancel, ACancelledSearchFindsNothingAndTheNextIsWhole) {
  MatcherWithAutomaton matcher;
  matcher.SetRegExp(".*a" + std::string(18, '.') + "c");
  const std::string text = Texts(9, 1, 5000)[0] + "a" + std::string(18, 'b') + "c";
  std::atomic<bool> cancel{true};
  int start = -1, length = -1;
  EXPECT_EQ(matcher.Match(text, start, length, &cancel), 0);
  EXPECT_EQ(length, 0);
  cancel.store(false);
  EXPECT_GT(matcher.Match(text, start, length, &cancel), 0);
  int plain_start = -1, plain_length = -1;
  matcher.Match(text, plain_start, plain_length);
  EXPECT_EQ(std::make_pair(start, length), std::make_pair(plain_start, plain_length));

  // Anchored patterns search in a loop of their own.
  matcher.SetRegExp("^.*a" + std::string(18, '.') + "c$");
  const std::string second_line = "\n" + text;
  cancel.store(true);
  EXPECT_EQ(matcher.Match(second_line, start, length, &cancel), 0);
  EXPECT_EQ(matcher.Match(second_line, start, length), 2);
}

TEST(ReStateBudget, CompleteAutomataAndUnbudgetedOnesAreNoMembers) {
  TREStateBudget budget;
  MatcherWithAutomaton small;
  small.SetStateBudget(&budget);
  small.SetRegExp("ab+c");
  EXPECT_TRUE(small.CurrentDFA().Complete());
  auto own = Matchers(nullptr);
  EXPECT_EQ(budget.Members(), 0);
}

}  // namespace
}  // namespace tavimo
