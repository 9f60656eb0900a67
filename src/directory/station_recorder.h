// SPDX-License-Identifier: GPL-3.0-or-later
// What a station record needs of its recorder: the running mark and a stop request. The
// stream recorder implements it; the record shares ownership, so whichever of the two ends
// first, the other never touches freed memory. Tested through tests/directory/station_test.cpp.
#pragma once

#include <atomic>
#include <cstdint>

namespace tavimo {

// Moves, in the whole process, at every change that can turn a station's IsRecording: a
// recorder given to a station, a recording's work begun or ended. Whoever shows which
// stations record reads them again only when it has moved, instead of every second.
inline std::atomic<std::uint64_t> recording_changes{0};
inline std::uint64_t RecordingChanges() { return recording_changes.load(std::memory_order_acquire); }
inline void CountRecordingChange() { recording_changes.fetch_add(1, std::memory_order_release); }

class TStationRecorder {
 public:
  virtual ~TStationRecorder() = default;
  // Set when the recording thread begins its work, cleared when the work ends.
  virtual bool Running() const = 0;
  // Started and not ended, also before the work has begun: what the limit of automatic
  // recordings counts.
  virtual bool Active() const { return Running(); }
  // Asks the recording to end; does not wait for it.
  virtual void RequestStop() = 0;
};

}  // namespace tavimo
