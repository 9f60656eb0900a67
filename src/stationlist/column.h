// SPDX-License-Identifier: GPL-3.0-or-later
// The 18 columns of the station list: captions, widths and the field each one shows.
// Tested by tests/stationlist/station_list_model_test.cpp.
#pragma once

#include <string_view>

namespace tavimo {

enum class Column {
  Index, Nam, Gnl, Desc, Cln, Clns, Max, Tims, Srv, Prt, Mnt, Bit, Smpl, Chs, Type, Song, Dj, Hash
};
constexpr int kColumnCount = 18;

struct TColumnInfo {
  const char* Caption;     // UTF-8, shown as it stands
  int Width;               // pixels
  std::string_view Field;  // the headline field shown; empty for Index and Hash
};

// The column's description; `column` must be one of the 18.
const TColumnInfo& ColumnInfo(Column column);

// True for 0 to 17.
constexpr bool IsColumn(int column) { return column >= 0 && column < kColumnCount; }

}  // namespace tavimo
