// SPDX-License-Identifier: GPL-3.0-or-later
// The column table of the station list.
#include "stationlist/column.h"

#include <array>

namespace tavimo {

const TColumnInfo& ColumnInfo(Column column) {
  static const std::array<TColumnInfo, kColumnCount> columns = {{
      {"Index", 70, ""},
      {"番組名", 200, "NAM"},
      {"ジャンル", 100, "GNL"},
      {"解説", 100, "DESC"},
      {"リスナ", 50, "CLN"},
      {"延べ", 50, "CLNS"},
      {"MAX", 50, "MAX"},
      {"放送開始", 50, "TIMS"},
      {"サーバー", 50, "SRV"},
      {"ポート", 50, "PRT"},
      {"マウントポイント", 50, "MNT"},
      {"ビットレート", 50, "BIT"},
      {"サンプルレート", 50, "SMPL"},
      {"CH", 50, "CHS"},
      {"タイプ", 50, "TYPE"},
      {"曲", 50, "SONG"},
      {"DJ", 50, "DJ"},
      {"Hash", 50, ""},
  }};
  return columns.at(static_cast<std::size_t>(column));
}

}  // namespace tavimo
