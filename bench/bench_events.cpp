// SPDX-License-Identifier: GPL-3.0-or-later
// The rule step of a merge at scale: ApplyEvents for every station of a table with 30 rules
// (half plain texts, half patterns, all distinct), against the floor: the same field
// lookups and matches with every pattern compiled once beforehand and nothing else. And
// Events.ini of 1 000 and 100 000 sections read and written, as text and through the store.
// After the runs the program prints BM_ApplyEvents over BM_MatchOnly for each N, and each
// Events.ini figure of 100 000 sections over that of 1 000.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "directory/station_table.h"
#include "events/apply_events.h"
#include "events/event_store.h"
#include "events/events_ini.h"
#include "text/cp932.h"
#include "text/cp932_convert.h"
#include "ratio_reporter.h"

namespace {

using namespace tavimo;

// The main window's side costs nothing here.
class NullActions : public TEventActions {
 public:
  void ShowBalloon(std::string, std::string) override {}
  void FlashTaskBar() override {}
  void PlaySound(std::string) override {}
  int CountRecording() override { return MaxAutoRecordings; }
  std::string RecordingFolder() override { return "/rec/"; }
  void StartRecording(TLadioClass&, const std::string&) override {}
  void StopRecording(TLadioClass&) override {}
  void ShowError(std::string) override {}
};

std::vector<TEventClass> Rules() {
  const char* const plain[] = {"ジャズ", "ロック", "演歌", "アニメ", "雑談", "ラジオ", "BGM",
                               "朝", "夜", "ゲーム", "麻雀", "歌枠", "テスト", "ニュース", "live"};
  const char* const patterns[] = {"^ジャズ", "ロック$", "(演歌|民謡)", "アニ[メソ]", "雑談.*配信",
                                  "[0-9][0-9]時", "^BGM", "朝(ラジ|ラジオ)", "夜[のな]", "ゲー+ム",
                                  "麻雀|将棋", "歌枠?配信", "test[0-9]+", "ニュース$", "(live|LIVE)"};
  const char* const fields[] = {"NAM", "GNL", "DESC", "SONG", "DJ"};
  std::vector<TEventClass> rules;
  for (int i = 0; i < 15; ++i) {
    for (const bool pattern : {false, true}) {
      TEventClass rule;
      rule.EventName = "rule" + std::to_string(rules.size());
      rule.From = fields[rules.size() % 5];
      rule.Substr = Utf8ToCp932(pattern ? patterns[i] : plain[i]);
      rule.UseRegExp = pattern;
      rule.ShowBalloon = i % 3 == 0;
      rule.LineColoring = i % 4 == 0;
      rules.push_back(rule);
    }
  }
  return rules;
}

// A table of N stations of 17 realistic fields; some fields hit some rules.
std::unique_ptr<TStationTable> Table(int n) {
  const char* const words[] = {"ジャズ", "ロック", "雑談配信", "朝ラジオ", "夜の部", "ゲーーム",
                               "test12", "ニュース", "歌枠配信", "普通の放送"};
  auto table = std::make_unique<TStationTable>();
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    const std::string word = words[i % 10];
    auto record = std::make_unique<TLadioClass>();
    record->Fields = {
        "TIMS=26/12/24 01:23:45", "SRV=st" + id + ".example.jp", "PRT=8000", "MNT=/m" + id,
        "TYPE=audio/mpeg", Utf8ToCp932("NAM=局" + id + " " + word),
        Utf8ToCp932("GNL=音楽 " + std::string(words[(i + 3) % 10])),
        Utf8ToCp932("DESC=今夜も" + std::string(words[(i + 7) % 10]) + "をお届けします。リクエスト受付中"),
        Utf8ToCp932("SONG=曲名" + id + " / 歌手"), "URL=http://example.jp/" + id, "CLN=3",
        "CLNS=10", "MAX=50", "BIT=128", "SMPL=44100", "CHS=2", Utf8ToCp932("DJ=ＤＪ" + id)};
    record->Notified = true;  // steady state: every station has been seen before
    table->InsertFront("k" + id, std::move(record));
  }
  return table;
}

void BM_ApplyEvents(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto table = Table(n);
  TEventList rules;
  rules.Assign(Rules());
  NullActions actions;
  std::lock_guard lock(table->Mutex());
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) ApplyEvents(rules, actions, table->Record(i));
  }
  state.SetItemsProcessed(state.iterations() * n * 30);  // station-rule pairs
}

// The rule step with one rule that matches every station, as a recording rule and as a
// colouring rule: a recording rule asks how many stations record for every station it
// matches. Five stations record already (the limit), so no new recording starts.
class CountingActions : public NullActions {
 public:
  // `table` non-null: the count as a scan of the table, the way it was before the recorder
  // kept it (the peer); else the recorder's constant-time count.
  explicit CountingActions(const TStationTable* table) : table_(table) {}
  int CountRecording() override { return table_ != nullptr ? table_->CountRecording() : active_; }
  void StartRecording(TLadioClass&, const std::string&) override { ++active_; }

 private:
  const TStationTable* table_;
  int active_ = 0;
};

class RecordingMark : public TStationRecorder {
 public:
  bool Running() const override { return true; }
  void RequestStop() override {}
};

void RuleStep(benchmark::State& state, bool recording, bool scan) {
  const int n = static_cast<int>(state.range(0));
  const auto table = Table(n);
  TEventClass rule;
  rule.EventName = "every station";
  rule.From = "NAM";
  rule.Substr = Utf8ToCp932("局");
  rule.Recording = recording;
  rule.LineColoring = !recording;
  TEventList rules;
  rules.Assign({rule});
  CountingActions actions(scan ? table.get() : nullptr);
  std::lock_guard lock(table->Mutex());
  for (int i = 0; i < MaxAutoRecordings; ++i) {
    table->Record(i).SetRecorder(std::make_shared<RecordingMark>());
    actions.StartRecording(table->Record(i), {});
  }
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) ApplyEvents(rules, actions, table->Record(i));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_RuleStepColouring(benchmark::State& state) { RuleStep(state, false, false); }
void BM_RuleStepRecording(benchmark::State& state) { RuleStep(state, true, false); }
void BM_RuleStepScanCount(benchmark::State& state) { RuleStep(state, true, true); }

void BM_MatchOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto table = Table(n);
  const std::vector<TEventClass> rules = Rules();
  std::vector<std::unique_ptr<TAWKStr>> compiled;
  for (const TEventClass& rule : rules) {
    if (!rule.UseRegExp) {
      compiled.push_back(nullptr);
      continue;
    }
    compiled.push_back(std::make_unique<TAWKStr>());
    compiled.back()->SetRegExp(rule.Substr);
  }
  std::lock_guard lock(table->Mutex());
  for (auto _ : state) {
    int matches = 0;
    for (int i = 0; i < n; ++i) {
      const TLadioClass& station = table->Record(i);
      for (std::size_t r = 0; r < rules.size(); ++r) {
        const std::string_view value = station.FieldValue(rules[r].From);
        if (compiled[r]) {
          int start = 0;
          int length = 0;
          compiled[r]->Match(value, start, length);
          matches += length > 0;
        } else {
          matches += FindText(value, rules[r].Substr) != std::string_view::npos;
        }
      }
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * n * 30);
}

// For comparison, the way of one shared matcher: each pattern assigned before its match.
// With 15 patterns the matcher's cache holds them all; BM_SharedMatcherMissing/N uses 30
// patterns, more than the 29 the cache keeps, so every assignment compiles again.
void SharedMatcher(benchmark::State& state, std::vector<TEventClass> rules) {
  const int n = static_cast<int>(state.range(0));
  const auto table = Table(n);
  TAWKStr shared;
  std::lock_guard lock(table->Mutex());
  for (auto _ : state) {
    int matches = 0;
    for (int i = 0; i < n; ++i) {
      const TLadioClass& station = table->Record(i);
      for (const TEventClass& rule : rules) {
        const std::string_view value = station.FieldValue(rule.From);
        if (rule.UseRegExp) {
          shared.SetRegExp(rule.Substr);
          int start = 0;
          int length = 0;
          shared.Match(value, start, length);
          matches += length > 0;
        } else {
          matches += FindText(value, rule.Substr) != std::string_view::npos;
        }
      }
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * n * static_cast<std::int64_t>(rules.size()));
}

void BM_SharedMatcher(benchmark::State& state) { SharedMatcher(state, Rules()); }

void BM_SharedMatcherMissing(benchmark::State& state) {
  std::vector<TEventClass> rules = Rules();
  for (TEventClass& rule : rules) {
    if (rule.UseRegExp) continue;
    rule.UseRegExp = true;  // the plain texts are patterns too: 30 distinct patterns
  }
  SharedMatcher(state, rules);
}

// N rules as a user's large file holds them: Japanese and ASCII names, every field set.
std::vector<TEventClass> IniRules(int n) {
  std::vector<TEventClass> rules;
  rules.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    TEventClass rule;
    rule.EventName =
        i % 2 ? Utf8ToCp932("夜のジャズ " + std::to_string(i)) : "Rule " + std::to_string(i);
    rule.From = "NAM";
    rule.Substr = Utf8ToCp932("ジャズ|jazz" + std::to_string(i % 97));
    rule.UseRegExp = i % 3 == 0;
    rule.ShowBalloon = true;
    rule.SoundFile = "/home/u/sounds/ding.wav";
    rule.LineColoring = true;
    rule.LineBGColor = 65535;
    rule.RecordTo = Utf8ToCp932("/home/u/録音");
    rules.push_back(std::move(rule));
  }
  return rules;
}

// A folder under TMPDIR for the store's files, removed at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_events.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_ParseEvents(benchmark::State& state) {
  const std::string text = EventsText(IniRules(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(ParseEvents(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_EventsText(benchmark::State& state) {
  const std::vector<TEventClass> rules = IniRules(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(EventsText(rules));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// As at start: leftovers looked for, the file read, parsed and compared with its canonical text.
void BM_StoreLoad(benchmark::State& state) {
  const BenchFolder folder;
  const auto file = EventsFileName(folder.Path());
  SaveEvents(file, IniRules(static_cast<int>(state.range(0))));
  TEventStore store(file);
  for (auto _ : state) {
    TEventList rules;
    if (!store.Load(rules).empty()) state.SkipWithError("the file did not load as canonical");
    benchmark::DoNotOptimize(rules.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// As at the end: the text written to a temporary file, synced and renamed over the old.
void BM_SaveEvents(benchmark::State& state) {
  const BenchFolder folder;
  const auto file = EventsFileName(folder.Path());
  const std::vector<TEventClass> rules = IniRules(static_cast<int>(state.range(0)));
  for (auto _ : state) SaveEvents(file, rules);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ParseEvents)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsText)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEvents)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ApplyEvents)->Arg(300)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RuleStepColouring)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RuleStepRecording)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RuleStepScanCount)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchOnly)->Arg(300)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedMatcher)->Arg(300)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedMatcherMissing)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

// Prints what the console reporter prints, then each BM_ApplyEvents/N over BM_MatchOnly/N,
// the recording rule's step (with the recorder's count and with a scan) over the colouring
// rule's, and each Events.ini figure of 100 000 sections over the one of 1 000 (linear is 100).
int main(int argc, char** argv) {
  return tavimo::RunWithRatios(argc, argv,
                               {{"BM_ApplyEvents", "BM_MatchOnly"},
                                {"BM_RuleStepRecording", "BM_RuleStepColouring"},
                                {"BM_RuleStepScanCount", "BM_RuleStepColouring"},
                                {"/100000", "/1000"}});
}
