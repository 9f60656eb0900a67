// SPDX-License-Identifier: GPL-3.0-or-later
// The search dialog's search over N stations of 17 fields (the eight searched fields
// lower-cased, the character-boundary test, a snapshot per hit; a text that about one station
// in a hundred holds) beside its floor: the same eight values found by a plain find.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/search/station_search.h"
#include "ratio_reporter.h"
#include "text/cp932_convert.h"

namespace {

using namespace tavimo;

std::unique_ptr<TStationTable> MakeTable(int count) {
  auto table = std::make_unique<TStationTable>();
  for (int id = 0; id < count; ++id) {
    auto record = std::make_unique<TLadioClass>();
    const std::string n = std::to_string(id);
    // One station in a hundred has "Jazz" in its genre.
    const std::string genre = id % 100 == 0 ? "Jazz" : Utf8ToCp932("アニメソング");
    record->Fields = {"TIMS=26/12/24 01:23:45", "SRV=st" + n + ".example.jp", "PRT=8000",
                      "MNT=/live" + n, "TYPE=audio/mpeg", "NAM=" + Utf8ToCp932("深夜のラジオ ") + n,
                      "GNL=" + genre, "DESC=" + Utf8ToCp932("毎週の番組です"),
                      "SONG=Artist " + n + " - Title", "URL=http://www.example.jp/~dj" + n + "/",
                      "CLN=" + std::to_string(id % 50), "CLNS=" + std::to_string(id % 500),
                      "MAX=100", "BIT=128", "SMPL=44100", "CHS=2", "DJ=dj" + n};
    table->InsertFront("key" + n, std::move(record));
  }
  return table;
}

void BM_Search(benchmark::State& state) {
  const auto table = MakeTable(static_cast<int>(state.range(0)));
  std::size_t hits = 0;
  for (auto _ : state) {
    const std::vector<TQueryResult> results = SearchStations(*table, "jazz");
    hits = results.size();
    benchmark::DoNotOptimize(results.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
}

// No lower-casing, no boundary test, no snapshot: the text as it stands in the fields.
void BM_SearchFloor(benchmark::State& state) {
  const auto table = MakeTable(static_cast<int>(state.range(0)));
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < table->Count(); ++i) {
      const TLadioClass& station = table->Record(i);
      for (const std::string_view name : kSearchFields) {
        if (station.FieldValue(name).find("Jazz") != std::string_view::npos) {
          ++hits;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK(BM_Search)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tavimo::RunWithRatios(argc, argv, "Search/", "SearchFloor/"); }
