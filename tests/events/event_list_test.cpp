// SPDX-License-Identifier: GPL-3.0-or-later
// The rule list: order, changes in place, bounds, the condition following each change, and
// the change counter, and the state budget all its patterns share.
#include "events/event_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>

namespace tavimo {
namespace {

TEventClass Rule(std::string name, std::string substr, bool pattern = false) {
  TEventClass rule;
  rule.EventName = std::move(name);
  rule.From = "NAM";
  rule.Substr = std::move(substr);
  rule.UseRegExp = pattern;
  return rule;
}

std::vector<std::string> Matching(const TEventList& rules, const std::string& name,
                                  std::vector<std::string>* errors = nullptr) {
  const std::vector<std::string> fields = {"NAM=" + name};
  std::vector<std::string> matched;
  rules.ForEachMatch(
      fields, [&](const TEventClass& rule) { matched.push_back(rule.EventName); },
      [&](const std::string& message) {
        if (errors) errors->push_back(message);
      });
  return matched;
}

TEST(EventList, ChangesKeepTheOrderAndRecompile) {
  TEventList rules;
  rules.Assign({Rule("a", "x"), Rule("b", "y")});
  rules.Add(Rule("c", "x"));
  rules.Add(Rule("c", "x"));  // the same twice: two entries, both tested
  EXPECT_EQ(rules.Names(), (std::vector<std::string>{"a", "b", "c", "c"}));
  EXPECT_EQ(Matching(rules, "x"), (std::vector<std::string>{"a", "c", "c"}));

  rules.Replace(1, Rule("B", "^x$", true));
  EXPECT_EQ(rules.Rule(1), Rule("B", "^x$", true));
  EXPECT_EQ(Matching(rules, "x"), (std::vector<std::string>{"a", "B", "c", "c"}));
  EXPECT_EQ(Matching(rules, "xx"), (std::vector<std::string>{"a", "c", "c"}));

  rules.Delete(0);
  rules.Delete(2);
  EXPECT_EQ(rules.Names(), (std::vector<std::string>{"B", "c"}));
  EXPECT_EQ(rules.Rules().size(), 2u);

  rules.Assign({});
  EXPECT_EQ(rules.Count(), 0);
  EXPECT_TRUE(Matching(rules, "x").empty());
}

TEST(EventList, IndexesOutsideTheListAreRefused) {
  TEventList rules;
  rules.Add(Rule("a", "x"));
  EXPECT_THROW(rules.Rule(1), std::out_of_range);
  EXPECT_THROW(rules.Replace(-1, Rule("b", "x")), std::out_of_range);
  EXPECT_THROW(rules.Delete(1), std::out_of_range);
  EXPECT_EQ(rules.Names(), std::vector<std::string>{"a"});
}

TEST(EventList, AnInvalidPatternSpeaksOnceUntilItChanges) {
  TEventList rules;
  rules.Assign({Rule("bad", "(", true), Rule("good", "(")});
  std::vector<std::string> errors;
  for (int station = 0; station < 3; ++station)
    EXPECT_EQ(Matching(rules, "(", &errors), std::vector<std::string>{"good"});
  EXPECT_EQ(errors.size(), 1u);
  rules.Replace(0, Rule("fixed", "\\(", true));
  EXPECT_EQ(Matching(rules, "(", &errors), (std::vector<std::string>{"fixed", "good"}));
  EXPECT_EQ(errors.size(), 1u);
}

TEST(EventList, EveryChangeAndOnlyAChangeMovesTheCounter) {
  TEventList rules;
  struct Step {
    const char* name;
    std::function<void()> run;
    bool changes;
  };
  const Step steps[] = {
      {"Assign", [&] { rules.Assign({Rule("a", "x"), Rule("b", "y")}); }, true},
      {"Add", [&] { rules.Add(Rule("c", "z")); }, true},
      {"Replace", [&] { rules.Replace(1, Rule("b", "w")); }, true},
      {"Delete", [&] { rules.Delete(0); }, true},
      {"reads",
       [&] {
         EXPECT_EQ(rules.Count(), 2);
         EXPECT_EQ(rules.Rule(0).EventName, "b");
         EXPECT_EQ(rules.Names(), (std::vector<std::string>{"b", "c"}));
       },
       false},
      {"matching", [&] { Matching(rules, "w"); }, false},
      {"a refused Replace", [&] { EXPECT_ANY_THROW(rules.Replace(5, Rule("d", "x"))); }, false},
      {"a refused Delete", [&] { EXPECT_ANY_THROW(rules.Delete(5)); }, false},
      {"Assign of nothing", [&] { rules.Assign({}); }, true},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = rules.ChangeCount();
    step.run();
    EXPECT_EQ(rules.ChangeCount() != before, step.changes) << step.name;
  }
}

// The cancel is looked at before each rule: set while a rule acts, the next is not tested.
TEST(EventList, ACancelStopsBeforeTheNextRule) {
  TEventList rules;
  rules.Assign({Rule("one", "a"), Rule("two", "a"), Rule("three", "a", true)});
  const std::vector<std::string> fields = {"NAM=a"};
  std::atomic<bool> cancel{false};
  std::vector<std::string> matched;
  const bool whole = rules.ForEachMatchUntil(
      fields,
      [&](const TEventClass& rule) {
        matched.push_back(rule.EventName);
        cancel.store(true);
      },
      [](const std::string&) {}, &cancel);
  EXPECT_FALSE(whole);
  EXPECT_EQ(matched, std::vector<std::string>{"one"});
}

// A storm of patterns whose automata explode, against long names: together they stay
// within the list's one budget (each alone could hold 2 MB), emptied as one cache, and
// every rule matches what it matches with room to spare. A rule that goes gives its
// charge back.
TEST(EventList, AllPatternsShareOneStateBudget) {
  constexpr std::size_t kLimit = 1 << 20;
  std::vector<TEventClass> storm;
  for (int i = 0; i < 24; ++i) {
    storm.push_back(Rule("r" + std::to_string(i),
                         ".*a" + std::string(static_cast<std::size_t>(12 + i % 10), '.') + "c" +
                             std::to_string(i % 3),
                         true));
  }
  TEventList bounded(kLimit);
  TEventList roomy(std::size_t{1} << 32);
  bounded.Assign(storm);
  roomy.Assign(storm);
  std::mt19937 random(3);
  for (int n = 0; n < 3; ++n) {
    std::string name;
    for (int k = 0; k < 4000; ++k) name += (random() & 1) != 0 ? 'a' : 'b';
    name += "c" + std::to_string(n);
    EXPECT_EQ(Matching(bounded, name), Matching(roomy, name)) << n;
    EXPECT_LE(bounded.StateBudget().Used(), kLimit);
  }
  EXPECT_GT(roomy.StateBudget().Used(), 4 * kLimit);
  EXPECT_GE(bounded.StateBudget().Resets(), 1);
  EXPECT_EQ(bounded.StateBudget().Members(), 24);

  bounded.Delete(0);
  bounded.Replace(0, Rule("plain", "a"));
  EXPECT_EQ(bounded.StateBudget().Members(), 22);
  bounded.Assign({});
  EXPECT_EQ(bounded.StateBudget().Members(), 0);
  EXPECT_EQ(bounded.StateBudget().Used(), 0u);
}

}  // namespace
}  // namespace tavimo
