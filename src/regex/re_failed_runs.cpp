// SPDX-License-Identifier: GPL-3.0-or-later
// The notes of the runs that found nothing.
#include "regex/re_failed_runs.h"

namespace tavimo {

TREFailedRuns::TREFailedRuns(std::size_t size, int resets)
    : slots_(size + 1), failed_(1, false), resets_(resets) {}

void TREFailedRuns::BeginRun() {
  ++serial_;
  failed_.push_back(false);
}

}  // namespace tavimo
