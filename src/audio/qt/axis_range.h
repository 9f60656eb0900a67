// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's automatic axis range: smallest to largest value, rounded outward to a tick
// step, and minus 1 to plus 1 around a flat set. Tested by tests/audio/qt/xy_graph_test.cpp.
#pragma once

namespace tavimo {

struct TAxisRange {
  double Min = 0;
  double Max = 0;
};

// Values closer than 1e-8 give [lowest - 1, highest + 1]; otherwise both ends move outward
// to a multiple of a step of 1, 2 or 5 times a power of ten (about five steps in all).
TAxisRange AutoAxisRange(double lowest, double highest);

}  // namespace tavimo
