// SPDX-License-Identifier: GPL-3.0-or-later
// The search over the station table and its snapshots.
#include "app/search/station_search.h"

#include "text/cp932.h"

namespace tavimo {

std::vector<TQueryResult> SearchStations(const TStationTable& table, std::string_view text) {
  std::vector<TQueryResult> hits;
  const std::string needle = AsciiLower(text);
  if (needle.empty()) return hits;
  for (int i = 0; i < table.Count(); ++i) {
    const TLadioClass& station = table.Record(i);
    bool hit = false;
    for (const std::string_view name : kSearchFields) {
      if (FindText(AsciiLower(station.FieldValue(name)), needle) != std::string::npos) {
        hit = true;
        break;
      }
    }
    if (!hit) continue;
    auto snapshot = std::make_unique<TLadioClass>();
    snapshot->Fields = station.Fields;
    hits.push_back({table.Key(i), std::move(snapshot)});
  }
  return hits;
}

}  // namespace tavimo
