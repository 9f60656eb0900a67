// SPDX-License-Identifier: GPL-3.0-or-later
// PreviewRule: the editor's preview of a rule as it stands in the controls: how many
// stations on the air match it and the first few of their names, or its pattern's error.
// It reads the station table only when the lock is free at once (never waiting for a merge)
// and does not touch the rule list. Tested by tests/events/rule_preview_test.cpp.
#pragma once

#include <string>
#include <vector>

#include "directory/station_table.h"
#include "events/rule_matcher.h"

namespace tavimo {

struct TRulePreview {
  bool Busy = false;  // a merge held the table: nothing was counted, ask again later
  bool Failed = false;
  std::string ErrorMessage;  // CP932
  int ErrorPosition = 0;     // 1-based byte position in the pattern
  int Count = 0;
  std::vector<std::string> Names;  // NAM values (CP932) of the first matches, table order
};

// `condition` is the rule's condition, compiled by the caller once for each change of it.
TRulePreview PreviewRule(const TRuleMatcher& condition, const TStationTable& table, int max_names);

}  // namespace tavimo
