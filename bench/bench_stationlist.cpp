// SPDX-License-Identifier: GPL-3.0-or-later
// The station list at scale: repainting the visible rows (model data, the rules' answers and
// delegate painting into an offscreen pixmap) with 30 rules and 100 or 100 000 stations in
// the table, whose ratio shows that painting does not grow with the table; the column
// sort of N stations by a text column beside a plain std::sort with the same collator; and
// the detail panel's part of selecting a station with a huge name beside an ordinary one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "directory/station_table.h"
#include "events/event_list.h"
#include "events/qt/event_painter.h"
#include "stationlist/column.h"
#include "stationlist/compare_stations.h"
#include "stationlist/detail_panel.h"
#include "stationlist/info_box.h"
#include "stationlist/station_delegate.h"
#include "stationlist/station_list_model.h"
#include "text/collation.h"
#include "text/cp932_convert.h"

namespace {

using namespace tavimo;

// Programme names in CP932: a Japanese word and a number, in random order.
std::vector<std::string> Names(int count) {
  const char* words[] = {"深夜のラジオ", "アニソン", "朝のニュース", "ジャズ喫茶", "ゲーム実況",
                         "Talk Night", "rock radio", "ボサノバ", "演歌", "クラシック"};
  std::vector<std::string> names;
  std::mt19937 random(42);
  for (int i = 0; i < count; ++i)
    names.push_back(Utf8ToCp932(words[random() % 10]) + " " + std::to_string(random() % 100000));
  return names;
}

// A table of `count` stations of 17 fields each, as a merge leaves it (ListIndex numbered).
std::unique_ptr<TStationTable> MakeTable(int count) {
  auto table = std::make_unique<TStationTable>();
  const std::vector<std::string> names = Names(count);
  for (int id = 0; id < count; ++id) {
    auto record = std::make_unique<TLadioClass>();
    const std::string n = std::to_string(id);
    record->Fields = {"TIMS=26/12/24 01:23:45", "SRV=st" + n + ".example.jp", "PRT=8000",
                      "MNT=/live" + n, "TYPE=audio/mpeg", "NAM=" + names[id],
                      "GNL=" + Utf8ToCp932("アニメソング"), "DESC=" + Utf8ToCp932("毎週の番組です"),
                      "SONG=Artist " + n + " - Title", "URL=http://www.example.jp/~dj" + n + "/",
                      "CLN=" + std::to_string(id % 50), "CLNS=" + std::to_string(id % 500),
                      "MAX=100", "BIT=128", "SMPL=44100", "CHS=2", "DJ=dj" + n};
    table->InsertFront("key" + n, std::move(record));
  }
  for (int i = 0; i < table->Count(); ++i) table->Record(i).ListIndex = i;
  return table;
}

// 30 rules over the fields the table holds, half plain texts and half patterns: most colour
// their rows, every fifth hides them, and some match none of the stations.
std::vector<TEventClass> Rules() {
  const char* const plain[] = {"ラジオ", "アニソン", "ニュース", "喫茶", "実況", "Night", "rock",
                               "ボサノバ", "演歌", "クラシック", "アニメ", "番組", "Artist 1",
                               "example", "dj9"};
  const char* const patterns[] = {"^深夜", "ソン$", "(朝|夜)の", "ジャズ.*茶", "ゲー+ム",
                                  "[Tt]alk", "radio$", "ボサ(ノバ|ノヴァ)", "^演歌", "クラシ?ック",
                                  "アニメ(ソング)?", "毎週", "Title$", "st[0-9]+\\.", "dj[0-9]7"};
  const char* const fields[] = {"NAM", "GNL", "DESC", "SONG", "URL", "DJ"};
  std::vector<TEventClass> rules;
  for (int i = 0; i < 15; ++i) {
    for (const bool pattern : {false, true}) {
      TEventClass rule;
      rule.EventName = "rule" + std::to_string(rules.size());
      rule.From = i < 10 ? "NAM" : fields[rules.size() % 6];
      rule.Substr = Utf8ToCp932(pattern ? patterns[i] : plain[i]);
      rule.UseRegExp = pattern;
      rule.LineColoring = true;
      rule.LineBGColor = static_cast<std::int32_t>(0x10203 * (rules.size() + 1));
      rule.LineFGColor = 0x000000;
      rule.LineDisable = rules.size() % 5 == 4;
      rules.push_back(rule);
    }
  }
  return rules;
}

// One repaint as the list does it after a sort, a play or a rule change: the model's
// answers are emptied, so the rules run once for each row in view.
void BM_PaintRows(benchmark::State& state) {
  const auto table = MakeTable(static_cast<int>(state.range(0)));
  TEventList rules;
  rules.Assign(Rules());
  TStationListModel model(*table);
  model.SetRowPainter(std::make_unique<TEventPainter>(rules, nullptr));
  model.SetPlayingKey("key7");
  model.RestoreRows();
  TStationDelegate delegate;
  QTableView view;
  view.setModel(&model);
  view.setItemDelegate(&delegate);
  for (int column = 0; column < kColumnCount; ++column)
    view.setColumnWidth(column, ColumnInfo(static_cast<Column>(column)).Width);
  view.verticalHeader()->hide();
  view.verticalHeader()->setDefaultSectionSize(18);  // as in the main window
  view.resize(536, 227);  // the list's size in the main window at start
  view.show();
  view.scrollTo(model.index(table->Count() / 2, 0), QAbstractItemView::PositionAtTop);
  QPixmap pixmap(view.viewport()->size());
  int rows = 0;
  for (auto _ : state) {
    model.Repaint();
    view.viewport()->render(&pixmap);
    benchmark::DoNotOptimize(pixmap.cacheKey());
  }
  for (int y = 0; y < view.viewport()->height(); y += view.rowHeight(0)) ++rows;
  state.counters["rows_in_view"] = rows;
  state.counters["rules"] = rules.Count();
}
BENCHMARK(BM_PaintRows)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Sorted by NAM in the timed region; back to the merge's order (column 0) outside it.
void BM_SortList(benchmark::State& state) {
  const auto table = MakeTable(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SortStations(*table, static_cast<int>(Column::Nam), 1);
    state.PauseTiming();
    SortStations(*table, static_cast<int>(Column::Index), 1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortList)->Arg(300)->Arg(30000)->Unit(benchmark::kMillisecond);

// The peer: std::sort of the same names with the same collator, no table.
void BM_SortPeer(benchmark::State& state) {
  const std::vector<std::string> names = Names(static_cast<int>(state.range(0)));
  const TextCollator& collator = TextCollator::User();
  std::vector<std::string_view> sorted;
  for (auto _ : state) {
    state.PauseTiming();
    sorted.assign(names.begin(), names.end());
    state.ResumeTiming();
    std::sort(sorted.begin(), sorted.end(),
              [&](std::string_view a, std::string_view b) { return collator.Compare(a, b) < 0; });
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortPeer)->Arg(300)->Arg(30000)->Unit(benchmark::kMillisecond);

// A selection as the window does it, from the copied fields to the painted panel: the four
// boxes and the field list filled and rendered, with a NAM of N bytes without a break (the
// other fields as in MakeTable). Two stations of that size take turns, so that no pass
// finds the panel showing its fields already. The figure is the ratio of N = 600 000 to
// N = 16.
void BM_SelectStation(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> stations[2];
  for (int i = 0; i < 2; ++i) {
    stations[i] = MakeTable(1)->Record(0).Fields;
    for (std::string& field : stations[i])
      if (field.starts_with("NAM=")) field = "NAM=" + std::string(size, static_cast<char>('a' + i));
  }
  TDetailPanel panel;
  panel.resize(TDetailPanel::kWidth, 600);
  panel.show();
  QPixmap pixmap(panel.size());
  int turn = 0;
  for (auto _ : state) {
    panel.ShowStation(stations[turn]);
    turn = 1 - turn;
    panel.render(&pixmap);
    benchmark::DoNotOptimize(pixmap.cacheKey());
  }
  state.counters["shown_characters"] = static_cast<double>(panel.Memo1->toPlainText().size());
}
BENCHMARK(BM_SelectStation)->Arg(16)->Arg(600000)->Unit(benchmark::kMillisecond);

// What a whole value costs a caption box, for scale: the same box given all of a NAM of N
// bytes without a break, and rendered.
void BM_WholeTextInABox(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const QString texts[2] = {QString(static_cast<qsizetype>(size), 'a'),
                            QString(static_cast<qsizetype>(size), 'b')};
  TInfoBox box(QStringLiteral("番組名"), QColor(255, 225, 225), true);
  box.resize(TDetailPanel::kWidth - 18, TInfoBox::kHeight);
  box.show();
  QPixmap pixmap(box.size());
  int turn = 0;
  for (auto _ : state) {
    box.SetText(texts[turn]);
    turn = 1 - turn;
    box.render(&pixmap);
    benchmark::DoNotOptimize(pixmap.cacheKey());
  }
}
BENCHMARK(BM_WholeTextInABox)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
