// SPDX-License-Identifier: GPL-3.0-or-later
// ApplyEvents: the rule actions for one station of a merge (notify once, start or stop
// automatic recordings), and the byte cut of the balloon's texts.
// Tested by tests/events/apply_events_test.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <atomic>
#include <string>
#include <string_view>

#include "directory/station.h"
#include "events/event_actions.h"
#include "events/event_list.h"

namespace tavimo {

// Runs on the download thread with the station table locked, right after the station was
// inserted or its fields replaced. `cancel` (the merge's TerminatedFlag) is looked at before each rule and inside a
// pattern's search: once it holds, the rule being tested does not match and the rest are
// left untested.
void ApplyEvents(const TEventList& rules, TEventActions& actions, TLadioClass& station,
                 const std::atomic<bool>* cancel = nullptr);

// What `rules` make of a row with `fields` now: the last matching colouring rule's colours,
// "[Denied]" when any matching rule hides. `on_error` as TEventList::ForEachMatch's.
TRuleLook RuleLookFor(const TEventList& rules, std::span<const std::string> fields,
                      const std::function<void(const std::string&)>& on_error);

// At most `limit` bytes of CP932 text, never ending inside a double-byte character.
std::string_view CutAtCharBoundary(std::string_view text, std::size_t limit);

// The folder a rule records into: RecordTo with "/" appended unless it ends in one, as
// UTF-8; an empty RecordTo is the recording folder.
std::string RuleRecordingFolder(std::string_view record_to, const std::string& recording_folder);

}  // namespace tavimo
