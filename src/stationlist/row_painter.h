// What the event rules make of one row of the station list when it is painted. The list's
// delegate asks it for every painted row; the rules implement it.
#pragma once

#include <QColor>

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
};

}  // namespace tavimo
