// SPDX-License-Identifier: GPL-3.0-or-later
// CompareStations: integer, integer value, text (user-locale collation, case ignored) and
// start time comparisons by column.
#include "stationlist/compare_stations.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "stationlist/column.h"
#include "stationlist/station_values.h"
#include "text/collation.h"

namespace tavimo {
namespace {

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// A number column's value of the station; none for the other columns.
std::optional<std::int64_t> NumberKey(const TLadioClass& station, Column column) {
  switch (column) {
    case Column::Index:
      return station.ListIndex;
    case Column::Cln: case Column::Clns: case Column::Max: case Column::Prt:
    case Column::Bit: case Column::Smpl: case Column::Chs:
      return IntegerValue(station.FieldValue(ColumnInfo(column).Field));
    default:
      return std::nullopt;
  }
}

int CompareColumn(const TStationTable& table, int i, int j, Column column) {
  const TLadioClass& a = table.Record(i);
  const TLadioClass& b = table.Record(j);
  if (const auto key_a = NumberKey(a, column)) return Order(*key_a, *NumberKey(b, column));
  switch (column) {
    case Column::Tims: {
      const auto start_a = StartTime(a.FieldValue("TIMS"));
      const auto start_b = StartTime(b.FieldValue("TIMS"));
      if (!start_a || !start_b) return 0;  // an unreadable start time compares equal
      return Order(*start_a, *start_b);
    }
    case Column::Hash:
      return TextCollator::User().Compare(table.Key(i), table.Key(j));
    default: {
      const std::string_view field = ColumnInfo(column).Field;
      return TextCollator::User().Compare(a.FieldValue(field), b.FieldValue(field));
    }
  }
}

}  // namespace

int CompareStations(const TStationTable& table, int i, int j, int sort_column,
                    int sort_direction) {
  if (!IsColumn(sort_column)) return 0;
  return CompareColumn(table, i, j, static_cast<Column>(sort_column)) * sort_direction;
}

void SortStations(TStationTable& table, int sort_column, int sort_direction) {
  if (table.Count() < 2) return;
  // Number columns by a key read once per station: a sort of 100 000 stations compares
  // about 1.7 million pairs.
  if (IsColumn(sort_column) && NumberKey(table.Record(0), static_cast<Column>(sort_column))) {
    const Column column = static_cast<Column>(sort_column);
    std::vector<std::int64_t> keys(static_cast<std::size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i) {
      const std::int64_t value = *NumberKey(table.Record(i), column);
      keys[static_cast<std::size_t>(i)] = sort_direction < 0 ? -value : value;
    }
    table.SortByKey(keys);
    return;
  }
  table.CustomSort([&](int i, int j) {
    return CompareStations(table, i, j, sort_column, sort_direction);
  });
}

}  // namespace tavimo
