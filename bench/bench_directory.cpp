// SPDX-License-Identifier: GPL-3.0-or-later
// The headline merge at scale: a steady-state merge (the same stations again, a tenth of
// them replaced by new ones) from the downloaded body to the renumbered table, without the
// network; and the floor no merge can beat: cutting the body into lines and fields. Also the
// client's gzip decoding of the downloaded headline beside one plain zlib inflate; and the
// station's indexed field read beside the scan it replaced.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zlib.h>

#include "directory/get_list_thread.h"
#include "http/content_decoder.h"
#include "ratio_reporter.h"
#include "text/cp932.h"
#include "text/collation.h"

namespace {

using tavimo::TGetListThread;
using tavimo::TLadioClass;
using tavimo::TListWindow;
using tavimo::TStationTable;

// The merge's calls into the window cost nothing here: no user-interface thread, no rules.
class NullWindow : public TListWindow, public tavimo::TStationRules {
 public:
  void Synchronize(const std::function<void()>& step) override { step(); }
  void HideRows() override {}
  void ForgetSelection(const std::vector<const TLadioClass*>&) override {}
  void RestoreRows() override {}
  void SortList() override {}
  void ReselectStation() override {}
  void ShowLastUpdate() override {}
  void ShowRefreshFailure(const std::string&) override {}
  void ApplyEvents(const std::atomic<bool>&, TLadioClass&) override {}
};

// One station block as the directory sends it: 17 fields, CP932 text, about 400 bytes.
std::string StationBlock(int id) {
  const std::string n = std::to_string(id);
  std::string block;
  block += "TIMS=26/12/24 01:23:45\n";
  block += "SRV=st" + std::to_string(id % 97) + ".example.jp\n";
  block += "PRT=" + std::to_string(8000 + id % 100) + "\n";
  block += "MNT=/live" + n + "\n";
  block += "TYPE=audio/mpeg\n";
  block += "NAM=\x83\x89\x83\x57\x83\x49\x95\xfa\x91\x97 " + n + "\n";  // ラジオ放送
  block += "GNL=\x83\x41\x83\x6a\x83\x81\x83\x5c\x83\x93\x83\x4f\n";      // アニメソング
  block += "DESC=\x96\x88\x8f\x54\x82\xcc\x94\xd4\x91\x67\x82\xc5\x82\xb7 talk and music\n";
  block += "SONG=Artist " + n + " - Title of the song\n";
  block += "URL=http://www.example.jp/~dj" + n + "/\n";
  block += "CLN=" + std::to_string(id % 50) + "\nCLNS=" + std::to_string(id % 500) + "\n";
  block += "MAX=100\nBIT=128\nSMPL=44100\nCHS=2\n";
  block += "DJ=\x82\xc8\x82\xdc\x82\xa6" + n + "\n";
  block += "\n";
  return block;
}

std::string Body(int first, int count) {
  std::string body;
  for (int id = first; id < first + count; ++id) body += StationBlock(id);
  return body;
}

void BM_Merge(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int replaced = count / 10;
  // Two headlines that differ in a tenth of their stations; merging them in turn keeps the
  // table in a steady state where every merge adds and removes `replaced` stations.
  const std::string bodies[2] = {Body(0, count), Body(replaced, count)};
  TStationTable table;
  NullWindow window;
  TGetListThread thread(window, window, table);
  thread.Merge(bodies[1]);
  std::size_t turn = 0;
  for (auto _ : state) {
    // The program moves the downloaded body into the merge; the copy here is not its cost.
    state.PauseTiming();
    std::string body = bodies[turn];
    state.ResumeTiming();
    thread.Merge(std::move(body));
    turn ^= 1;
  }
  if (table.Count() != count) state.SkipWithError("wrong station count");
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_station"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SplitFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string body = Body(0, count);
  std::vector<std::string_view> fields;
  for (auto _ : state) {
    std::size_t stations = 0;
    fields.clear();
    std::string_view rest = body;
    while (!rest.empty()) {
      const char* lf = static_cast<const char*>(std::memchr(rest.data(), '\n', rest.size()));
      const std::size_t length = lf ? static_cast<std::size_t>(lf - rest.data()) : rest.size();
      if (length == 0) {
        ++stations;
      } else {
        fields.push_back(rest.substr(0, length));
      }
      rest.remove_prefix(lf ? length + 1 : length);
    }
    benchmark::DoNotOptimize(stations);
    benchmark::DoNotOptimize(fields.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_station"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string Gzip(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, data.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The client's decoding of a gzip headline, fed in the 16 KiB pieces libcurl hands over,
// into a growing body as Get keeps it.
void BM_GzipDecode(benchmark::State& state) {
  const std::string body = Body(0, static_cast<int>(state.range(0)));
  const std::string gzip = Gzip(body);
  for (auto _ : state) {
    tavimo::ContentDecoder decoder("gzip");
    std::string decoded;
    for (std::size_t at = 0; at < gzip.size(); at += 16 * 1024) {
      decoder.Write(std::string_view(gzip).substr(at, 16 * 1024), [&](std::string_view bytes) {
        decoded.append(bytes);
        return true;
      });
    }
    if (!decoder.Complete() || decoded.size() != body.size()) state.SkipWithError("bad decode");
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}

// The floor: one inflate call of the whole stream into a buffer of the right size.
void BM_InflateFloor(benchmark::State& state) {
  const std::string body = Body(0, static_cast<int>(state.range(0)));
  const std::string gzip = Gzip(body);
  for (auto _ : state) {
    std::string decoded(body.size(), '\0');
    z_stream stream{};
    inflateInit2(&stream, 15 + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    stream.next_out = reinterpret_cast<Bytef*>(decoded.data());
    stream.avail_out = static_cast<uInt>(decoded.size());
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END) state.SkipWithError("bad inflate");
    inflateEnd(&stream);
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}

// The eight fields a search looks in, in its order.
constexpr std::string_view kSearchFields[] = {"NAM", "GNL", "DESC", "SONG",
                                              "URL", "TYPE", "MNT", "DJ"};

// The peer: FieldValue as it was before the index, a scan of the entries with the same
// comparison of names for every read.
std::string_view OldScanFieldValue(const std::vector<std::string>& fields, std::string_view name) {
  for (const std::string_view entry : fields) {
    const std::size_t equals = tavimo::FindText(entry, "=");
    if (equals == std::string_view::npos) continue;
    if (tavimo::EqualIgnoringCase(entry.substr(0, equals), name)) return entry.substr(equals + 1);
  }
  return {};
}

// The table of N stations that a merge of the realistic body makes.
TStationTable& FieldTable(int count) {
  static std::map<int, std::unique_ptr<TStationTable>> tables;
  std::unique_ptr<TStationTable>& table = tables[count];
  if (!table) {
    table = std::make_unique<TStationTable>();
    NullWindow window;
    TGetListThread(window, window, *table).Merge(Body(0, count));
  }
  return *table;
}

// The search's eight reads of every station, through the index.
void BM_FieldValue(benchmark::State& state) {
  const TStationTable& table = FieldTable(static_cast<int>(state.range(0)));
  for (int i = 0; i < table.Count(); ++i)
    for (const std::string_view name : kSearchFields)
      if (table.Record(i).FieldValue(name) != OldScanFieldValue(table.Record(i).Fields, name))
        state.SkipWithError("the index and the scan differ");
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int i = 0; i < table.Count(); ++i) {
      const TLadioClass& station = table.Record(i);
      for (const std::string_view name : kSearchFields) bytes += station.FieldValue(name).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["value_bytes"] = static_cast<double>(bytes);
}

// The same reads with the old scan.
void BM_FieldValueOldScan(benchmark::State& state) {
  const TStationTable& table = FieldTable(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int i = 0; i < table.Count(); ++i) {
      const TLadioClass& station = table.Record(i);
      for (const std::string_view name : kSearchFields)
        bytes += OldScanFieldValue(station.Fields, name).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["value_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_Merge)->Arg(300)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitFloor)->Arg(300)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GzipDecode)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InflateFloor)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldValue)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldValueOldScan)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tavimo::RunWithRatios(argc, argv, {{"Merge/", "SplitFloor/"},
                                            {"GzipDecode/", "InflateFloor/"},
                                            {"FieldValue/", "FieldValueOldScan/"}});
}
