// SPDX-License-Identifier: GPL-3.0-or-later
// TRuleMatcher: a rule's condition ready to test. A pattern is compiled once, when the rule
// is read or edited, into a matcher of its own (CR LF lines, no fuzzy or synonym
// expansion), so a merge never compiles.
// Tested by tests/events/rule_matcher_test.cpp.
#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "events/event_class.h"
#include "regex/awk_str.h"

namespace tavimo {

class TRuleMatcher {
 public:
  // A pattern's automaton charges its state cache to `budget` when given (see
  // TREStateBudget for the thread it asks for); the budget must outlive the matcher.
  explicit TRuleMatcher(const TEventClass& rule, TREStateBudget* budget = nullptr);

  // The value of field From (names without regard to case; "" when there is none) holds
  // Substr on a character boundary, or a match of the pattern longer than 0. A pattern
  // that failed to compile never matches.
  // A pattern's search gives up as no match once `cancel` holds.
  bool EventMatches(std::span<const std::string> fields,
                    const std::atomic<bool>* cancel = nullptr) const;
  // The same test on the field's value.
  bool MatchesValue(std::string_view value, const std::atomic<bool>* cancel = nullptr) const;

  // The pattern failed to compile: its message (CP932) and 1-based position.
  bool Failed() const { return failed_; }
  const std::string& ErrorMessage() const { return error_message_; }
  int ErrorPosition() const { return error_position_; }

 private:
  std::string from_;
  std::string substr_;
  std::unique_ptr<TAWKStr> pattern_;  // only for a pattern rule that compiled
  bool failed_ = false;
  std::string error_message_;
  int error_position_ = 0;
};

}  // namespace tavimo
