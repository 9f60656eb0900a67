// What a station record needs of its recorder: the running mark and a stop request. The
// stream recorder implements it; the record shares ownership, so whichever of the two ends
// first, the other never touches freed memory. Tested through tests/directory/station_test.cpp.
#pragma once

namespace tavimo {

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
