// SPDX-License-Identifier: GPL-3.0-or-later
// What the event rules make of one row of the station list when it is painted. The list's
// model asks it once per row and keeps the answer while ChangeCount stays; the rules
// implement it. Tested through tests/stationlist/station_list_model_test.cpp.
#pragma once

#include <QColor>
#include <cstdint>

namespace tavimo {

class TLadioClass;

struct TRowPaint {
  bool Coloured = false;  // Background and Foreground replace the list's colours
  QColor Background;
  QColor Foreground;
  bool Denied = false;    // the row shows only "[Denied]" in window colours
};

class TRowPainter {
 public:
  virtual ~TRowPainter() = default;
  // Called on the user-interface thread with the station table locked.
  virtual TRowPaint PaintFor(const TLadioClass& station) const = 0;
  // Moves whenever PaintFor may answer otherwise for the same fields (the rules changed).
  virtual std::uint64_t ChangeCount() const = 0;
};

}  // namespace tavimo
