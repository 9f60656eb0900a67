// SPDX-License-Identifier: GPL-3.0-or-later
// AutoAxisRange: the usual "nice number" step of chart axes.
#include "audio/qt/axis_range.h"

#include <cmath>

namespace tavimo {

TAxisRange AutoAxisRange(double lowest, double highest) {
  if (highest - lowest < 0.00000001) return {lowest - 1, highest + 1};
  const double rough = (highest - lowest) / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double fraction = rough / power;
  const double step = (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10) * power;
  return {std::floor(lowest / step) * step, std::ceil(highest / step) * step};
}

}  // namespace tavimo
