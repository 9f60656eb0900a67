// SPDX-License-Identifier: GPL-3.0-or-later
// The rule step of a headline merge: what the merge asks of the event rules for each line.
// The session's rule actions implement it over the rule list; tests implement it with a log.
// Tested through tests/directory/merge_test.cpp; EndMerge through
// tests/events/merge_notices_test.cpp.
#pragma once

#include <atomic>

namespace tavimo {

class TLadioClass;

class TStationRules {
 public:
  virtual ~TStationRules() = default;

  // The rule actions for one headline line, right after the station was inserted or its
  // fields replaced. Runs on the download thread with the station table locked, so it must
  // not wait for the user-interface thread; an exception fails the merge. Once `stop` (the
  // merge's stop request) holds it should end soon (the merge calls it no more then).
  virtual void ApplyEvents(const std::atomic<bool>& stop, TLadioClass& station) = 0;

  // After the merge's last line, whether the merge went through or failed: what the lines'
  // rule steps gathered for the window is handed over now, once. The table is not locked.
  virtual void EndMerge() {}
};

}  // namespace tavimo
