// SPDX-License-Identifier: GPL-3.0-or-later
// Merges on a download thread while the user-interface thread edits the rule list, paints
// rows and previews a rule, for a bounded time. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "directory/headline_builder.h"
#include "events/rule_preview.h"
#include "events/recording_actions.h"
#include "events/rules_window.h"

namespace tavimo {
namespace {

TEventClass Rule(int i) {
  TEventClass rule;
  rule.EventName = "rule" + std::to_string(i);
  rule.From = i % 2 ? "NAM" : "GNL";
  rule.Substr = i % 3 == 0 ? "s" + std::to_string(i % 10) + "$" : std::to_string(i % 7);
  rule.UseRegExp = i % 3 == 0;
  rule.ShowBalloon = i % 4 == 0;
  rule.LineColoring = i % 5 == 0;
  rule.Recording = i % 6 == 0;
  if (i % 11 == 0) rule.Substr = "(";  // invalid as a pattern
  return rule;
}

TEST(EventConcurrency, MergesWhileTheEditorChangesRules) {
  TStationTable table;
  testing::RecordingActions actions(table);
  TEventList rules;
  std::vector<TEventClass> loaded;
  for (int i = 0; i < 20; ++i) loaded.push_back(Rule(i));
  rules.Assign(loaded);
  testing::RulesWindow window(rules, actions);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  std::atomic<int> merges{0};
  std::thread download([&] {
    for (int round = 0; std::chrono::steady_clock::now() < deadline; ++round) {
      std::vector<testing::StationLines> stations;
      for (int s = 0; s < 60; ++s) {
        testing::StationLines station = testing::Named("s" + std::to_string((s + round) % 90));
        station.more = {{"GNL", std::to_string(s)}};
        stations.push_back(station);
      }
      TGetListThread thread(window, window, table);
      if (thread.Merge(testing::Headline(stations))) ++merges;
    }
  });

  int edits = 0;
  int painted = 0;
  int previews = 0;
  for (int i = 100; std::chrono::steady_clock::now() < deadline; ++i) {
    switch (i % 4) {
      case 0: rules.Add(Rule(i)); break;
      case 1: if (rules.Count() > 0) rules.Replace(i % rules.Count(), Rule(i)); break;
      case 2: if (rules.Count() > 5) rules.Delete(i % rules.Count()); break;
      case 3: {
        // Painting: with the table locked, as the list's delegate is called.
        std::unique_lock lock(table.Mutex(), std::try_to_lock);
        if (!lock.owns_lock()) break;
        for (int row = 0; row < table.Count(); ++row)
          rules.ForEachMatch(table.Record(row).Fields, [&](const TEventClass&) { ++painted; },
                             [](const std::string&) {});
        break;
      }
    }
    ++edits;
    if (!PreviewRule(TRuleMatcher(Rule(i)), table, 3).Busy) ++previews;
  }
  download.join();
  EXPECT_GT(merges.load(), 0);
  EXPECT_GT(edits, 0);
  EXPECT_GT(previews, 0);
  EXPECT_GT(painted, 0);
  EXPECT_GE(rules.Count(), 5);
}

// Exploding patterns on a small shared budget: matching (which empties every rule's cache
// when the budget is full) while the editor thread compiles, replaces and deletes rules,
// whose automata join and leave the budget.
TEST(EventConcurrency, TheSharedStateBudgetWhileTheEditorChangesRules) {
  const auto exploding = [](int i) {
    TEventClass rule;
    rule.EventName = "storm" + std::to_string(i);
    rule.From = "NAM";
    rule.UseRegExp = true;
    rule.Substr = ".*a" + std::string(static_cast<std::size_t>(12 + i % 6), '.') + "c";
    return rule;
  };
  TEventList rules(256 << 10);
  std::vector<TEventClass> initial;
  for (int i = 0; i < 6; ++i) initial.push_back(exploding(i));
  rules.Assign(initial);
  std::atomic<bool> done{false};
  std::thread merge([&] {
    std::string name;
    for (int k = 0; k < 600; ++k) name += (k * 7919 % 13) < 6 ? 'a' : 'b';
    const std::vector<std::string> fields = {"NAM=" + name + "c"};
    for (int round = 0; round < 200 && !done.load(); ++round) {
      rules.ForEachMatch(fields, [](const TEventClass&) {}, [](const std::string&) {});
    }
    done.store(true);
  });
  for (int i = 6; !done.load() && i < 400; ++i) {
    rules.Replace(i % 6, exploding(i));
    if (i % 5 == 0) {
      rules.Add(exploding(i));
      rules.Delete(rules.Count() - 1);
    }
  }
  done.store(true);
  merge.join();
  EXPECT_EQ(rules.StateBudget().Members(), 6);
}

}  // namespace
}  // namespace tavimo
