// SPDX-License-Identifier: GPL-3.0-or-later
// A rule's condition: the plain substring test and the precompiled pattern.
#include "events/rule_matcher.h"

#include "directory/station.h"
#include "text/cp932.h"

namespace tavimo {

TRuleMatcher::TRuleMatcher(const TEventClass& rule, TREStateBudget* budget)
    : from_(rule.From), substr_(rule.Substr) {
  if (!rule.UseRegExp) return;
  auto pattern = std::make_unique<TAWKStr>();
  pattern->SetStateBudget(budget);
  pattern->SetLineSeparator(mcls_CRLF);
  try {
    pattern->SetRegExp(rule.Substr);
  } catch (const ERegExpParser& error) {
    failed_ = true;
    error_message_ = error.what();
    error_position_ = error.ErrorPosition();
    return;
  }
  pattern_ = std::move(pattern);
}

bool TRuleMatcher::EventMatches(std::span<const std::string> fields,
                                const std::atomic<bool>* cancel) const {
  return MatchesValue(FieldValue(fields, from_), cancel);
}

bool TRuleMatcher::MatchesValue(std::string_view value, const std::atomic<bool>* cancel) const {
  if (failed_) return false;
  if (pattern_) {
    int start = 0;
    int length = 0;
    pattern_->Match(value, start, length, cancel);
    return length > 0;
  }
  return FindText(value, substr_) != std::string_view::npos;
}

}  // namespace tavimo
