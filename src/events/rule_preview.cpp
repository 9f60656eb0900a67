// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's preview count.
#include "events/rule_preview.h"

#include <mutex>

namespace tavimo {

TRulePreview PreviewRule(const TRuleMatcher& matcher, const TStationTable& table, int max_names) {
  TRulePreview preview;
  if (matcher.Failed()) {
    preview.Failed = true;
    preview.ErrorMessage = matcher.ErrorMessage();
    preview.ErrorPosition = matcher.ErrorPosition();
    return preview;
  }
  std::unique_lock lock(table.Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) {
    preview.Busy = true;
    return preview;
  }
  for (int i = 0; i < table.Count(); ++i) {
    const TLadioClass& station = table.Record(i);
    if (!matcher.EventMatches(station.Fields)) continue;
    if (++preview.Count <= max_names) preview.Names.emplace_back(station.FieldValue("NAM"));
  }
  return preview;
}

}  // namespace tavimo
