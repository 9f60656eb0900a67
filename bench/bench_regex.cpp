// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern matcher against RE2 on the event-rule workload: 30 rule patterns, each
// assigned and matched against 1 000 station-field texts in CP932; compile time per pattern;
// one pattern over a 64 KiB text; and a pattern whose complete automaton would explode,
// compiled and matched, with the peak heap each engine needs for it; and ".*ニュース" over
// 100 000 bytes of lines. RE2 runs in longest-match mode on bytes (Latin-1), with its
// compiled objects cached, and must give the same start and length as we do. After the
// runs, each Tavimo figure is printed as a ratio against its RE2 peer.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "regex/awk_str.h"
#include "regex/re_dfa.h"
#include "regex/re_nfa.h"
#include "regex/re_parser.h"
#include "text/cp932.h"
#include "text/cp932_convert.h"
#include "ratio_reporter.h"

// Heap bytes in use and their peak, counted by the global allocation functions below (the
// benchmarks run on one thread).
namespace {
std::size_t heap_in_use = 0;
std::size_t heap_peak = 0;

void* CountedAllocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  heap_in_use += malloc_usable_size(block);
  heap_peak = std::max(heap_peak, heap_in_use);
  return block;
}

void CountedFree(void* block) noexcept {
  if (block == nullptr) return;
  heap_in_use -= malloc_usable_size(block);
  std::free(block);
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* block) noexcept { CountedFree(block); }
void operator delete[](void* block) noexcept { CountedFree(block); }
void operator delete(void* block, std::size_t) noexcept { CountedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { CountedFree(block); }

namespace {

using tavimo::TAWKStr;
using tavimo::Utf8ToCp932;

struct RulePattern {
  std::string tavimo;  // CP932
  std::string re2;     // the same language over CP932 bytes
};

// RE2 reads bytes, so a second byte that is an ASCII metacharacter (the 0x5B of "ー", the
// 0x5C of "ソ") is escaped; our syntax is otherwise RE2's for these patterns.
std::string Re2Spelling(const std::string& cp932) {
  std::string out;
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    if (tavimo::IsLeadByte(cp932[i]) && i + 1 < cp932.size()) {
      out += cp932[i++];
      const unsigned char second = static_cast<unsigned char>(cp932[i]);
      if (second < 0x80 && !std::isalnum(second)) out += '\\';
    }
    out += cp932[i];
  }
  return out;
}

// Patterns as users write them for rules: words, alternations of names, classes, anchors.
// RE2 sees bytes, so a class of double-byte characters is spelled out as byte ranges.
const std::vector<RulePattern>& RulePatterns() {
  static const std::vector<RulePattern> patterns = [] {
    const char* const same[] = {
        "ラジオ", "アニメ", "ゲーム", "声優", "深夜", "ソニー", "表示", "雑談", "音楽",
        "初心者", "(山田|田中|鈴木|佐藤)", "(ボカロ|ボーカロイド|VOCALOID)",
        "(jazz|Jazz|JAZZ)", "[0-9]+kbps", "[Aa]nime", "^ラジオ",
        "放送$", "^(J-POP|J-ROCK)", "DJ[A-Za-z]+", "24時間", "(朝|昼|夜)の", "実況.*中",
        "http://[a-z.]+", "(生放送|ライブ)", "カラオケ", "テスト|test", "^\\[[^\\]]+\\]",
    };
    std::vector<RulePattern> out;
    for (const char* pattern : same) {
      out.push_back({Utf8ToCp932(pattern), Re2Spelling(Utf8ToCp932(pattern))});
    }
    // Debian's RE2 (20220601) finds no match in Latin-1 when every alternative begins with
    // the same byte above 0x7F (its prefix accelerator), so that byte is factored out here.
    const auto tail = [](const char* word) { return Re2Spelling(Utf8ToCp932(word)).substr(1); };
    out.push_back({Utf8ToCp932("(ロック|メタル|パンク)"),
                   "\\x83(?:" + tail("ロック") + "|" + tail("メタル") + "|" + tail("パンク") + ")"});
    out.push_back({Utf8ToCp932("[ぁ-ん]+ラジオ"), "(?:\\x82[\\x9f-\\xf1])+" + Re2Spelling(Utf8ToCp932("ラジオ"))});
    out.push_back({Utf8ToCp932("[!！]$"), "(?:!|\\x81\\x49)$"});
    return out;
  }();
  return patterns;
}

// Station fields: names, genres, descriptions, songs, DJ names and URLs, 10 to 200 bytes.
std::vector<std::string> StationTexts(std::size_t count, std::size_t min_size, std::size_t max_size,
                                      unsigned seed) {
  static const char* const pieces[] = {
      "ネットラジオ", "放送局", "アニメ", "ソング", "ゲーム", "実況中", "深夜の", "雑談",
      "まったり", "ラジオ", "音楽", "J-POP", "ロック", "ジャズ", "クラシック", "ボカロ",
      "声優", "トーク", "初心者", "歓迎", "です", "！", "♪", "【生放送】", "[定期]",
      "DJ", "Taro", "山田", "田中", "鈴木", "佐藤", "太郎", "花子", "の", "と", "で",
      "128kbps", "64kbps", "http://", "www.example.jp", "/live", " ", "・", "ソニー",
      "表示", "予定", "カラオケ", "24時間", "朝", "夜", "ひらがな", "テスト", "anime",
  };
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<std::size_t> length(min_size, max_size);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t target = length(random);
    std::string text;
    for (;;) {
      const std::string piece = Utf8ToCp932(pieces[pick(random)]);
      if (text.size() + piece.size() > target) {
        if (text.size() >= min_size) break;
        continue;
      }
      text += piece;
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

const std::vector<std::string>& RuleTexts() {
  static const std::vector<std::string> texts = StationTexts(1000, 10, 200, 17);
  return texts;
}

RE2::Options Re2Options() {
  RE2::Options options;
  options.set_longest_match(true);
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  return options;
}

// RE2's compiled objects, cached as ours are: 30 entries, the first for the empty pattern,
// searched from the first, a new pattern put second and the last one evicted.
class Re2Cache {
 public:
  Re2Cache() { entries_.push_back({std::string(), std::make_unique<RE2>("", Re2Options())}); }
  const RE2& Get(const std::string& pattern) {
    for (const Entry& entry : entries_) {
      if (entry.pattern == pattern) return *entry.re;
    }
    if (entries_.size() >= kCapacity) entries_.pop_back();
    entries_.insert(entries_.begin() + 1, {pattern, std::make_unique<RE2>(pattern, Re2Options())});
    return *entries_[1].re;
  }

 private:
  static constexpr std::size_t kCapacity = 30;
  struct Entry {
    std::string pattern;
    std::unique_ptr<RE2> re;
  };
  std::vector<Entry> entries_;
};

// Start (1-based) and length as Match reports them; the second pass RE2 needs to find the
// start of a longest match is its own business, the answer is what counts.
int Re2Match(const RE2& re, const std::string& text, int& length) {
  re2::StringPiece found;
  if (!re.Match(text, 0, text.size(), RE2::UNANCHORED, &found, 1)) {
    length = 0;
    return 0;
  }
  length = static_cast<int>(found.size());
  return static_cast<int>(found.data() - text.data()) + 1;
}

// The two engines must agree on every pair before their speeds mean anything.
void CheckSameAnswers(benchmark::State& state) {
  TAWKStr matcher;
  Re2Cache cache;
  int disagreements = 0, matches = 0;
  for (const RulePattern& pattern : RulePatterns()) {
    for (const std::string& text : RuleTexts()) {
      matcher.SetRegExp(pattern.tavimo);
      int start = 0, length = 0, re2_length = 0;
      matcher.Match(text, start, length);
      const int re2_start = Re2Match(cache.Get(pattern.re2), text, re2_length);
      if (start != re2_start || length != re2_length) {
        if (++disagreements <= 5) {
          std::fprintf(stderr, "disagree on pattern %zu text %s: %d,%d vs RE2 %d,%d\n",
                       static_cast<std::size_t>(&pattern - RulePatterns().data()),
                       tavimo::Cp932ToUtf8(text).c_str(), start, length, re2_start, re2_length);
        }
      }
      if (length > 0) ++matches;
    }
  }
  if (disagreements != 0) state.SkipWithError("Tavimo and RE2 disagree");
  state.counters["pairs_matching"] = matches;
}

void BM_RuleMatch_Tavimo(benchmark::State& state) {
  CheckSameAnswers(state);
  TAWKStr matcher;
  for (auto _ : state) {
    int hits = 0;
    for (const RulePattern& pattern : RulePatterns()) {
      for (const std::string& text : RuleTexts()) {
        matcher.SetRegExp(pattern.tavimo);  // as rule matching does for every station
        int start = 0, length = 0;
        matcher.Match(text, start, length);
        hits += length > 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * RulePatterns().size() * RuleTexts().size());
}
BENCHMARK(BM_RuleMatch_Tavimo)->Unit(benchmark::kMicrosecond);

void BM_RuleMatch_RE2(benchmark::State& state) {
  Re2Cache cache;
  for (auto _ : state) {
    int hits = 0;
    for (const RulePattern& pattern : RulePatterns()) {
      for (const std::string& text : RuleTexts()) {
        int length = 0;
        Re2Match(cache.Get(pattern.re2), text, length);
        hits += length > 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * RulePatterns().size() * RuleTexts().size());
}
BENCHMARK(BM_RuleMatch_RE2)->Unit(benchmark::kMicrosecond);

// Station-major order, as the merge runs the rules: every station, then every rule. With
// 30 distinct patterns the cache of 30 entries (the empty pattern is one of them) misses on
// every assignment, so this measures compilation.
void BM_RuleMatchStationMajor_Tavimo(benchmark::State& state) {
  TAWKStr matcher;
  for (auto _ : state) {
    int hits = 0;
    for (const std::string& text : RuleTexts()) {
      for (const RulePattern& pattern : RulePatterns()) {
        matcher.SetRegExp(pattern.tavimo);
        int start = 0, length = 0;
        matcher.Match(text, start, length);
        hits += length > 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * RulePatterns().size() * RuleTexts().size());
}
BENCHMARK(BM_RuleMatchStationMajor_Tavimo)->Unit(benchmark::kMillisecond);

void BM_RuleMatchStationMajor_RE2(benchmark::State& state) {
  Re2Cache cache;
  for (auto _ : state) {
    int hits = 0;
    for (const std::string& text : RuleTexts()) {
      for (const RulePattern& pattern : RulePatterns()) {
        int length = 0;
        Re2Match(cache.Get(pattern.re2), text, length);
        hits += length > 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * RulePatterns().size() * RuleTexts().size());
}
BENCHMARK(BM_RuleMatchStationMajor_RE2)->Unit(benchmark::kMillisecond);

// Compile time per pattern: assigning the 30 patterns in turn misses the cache every time.
void BM_Compile_Tavimo(benchmark::State& state) {
  TAWKStr matcher;
  for (auto _ : state) {
    for (const RulePattern& pattern : RulePatterns()) matcher.SetRegExp(pattern.tavimo);
  }
  state.SetItemsProcessed(state.iterations() * RulePatterns().size());
}
BENCHMARK(BM_Compile_Tavimo)->Unit(benchmark::kMicrosecond);

void BM_Compile_RE2(benchmark::State& state) {
  for (auto _ : state) {
    for (const RulePattern& pattern : RulePatterns()) {
      RE2 re(pattern.re2, Re2Options());
      benchmark::DoNotOptimize(re.ok());
    }
  }
  state.SetItemsProcessed(state.iterations() * RulePatterns().size());
}
BENCHMARK(BM_Compile_RE2)->Unit(benchmark::kMicrosecond);

// One pattern over a long text with its only match at the very end.
const std::string& LongText(std::size_t size) {
  static std::map<std::size_t, std::string> texts;
  std::string& text = texts[size];
  if (text.empty()) {
    const std::string tail = Utf8ToCp932("田中一郎");
    for (const std::string& piece : StationTexts(size / 20, 10, 200, 99)) {
      if (text.size() + piece.size() + tail.size() > size) break;
      text += piece;
    }
    text += tail;
  }
  return text;
}

const std::string kLongTavimo = Utf8ToCp932("(山田|田中)一郎");

void BM_LongText_Tavimo(benchmark::State& state) {
  const std::string& text = LongText(static_cast<std::size_t>(state.range(0)));
  TAWKStr matcher;
  matcher.SetRegExp(kLongTavimo);
  int start = 0, length = 0;
  for (auto _ : state) {
    matcher.Match(text, start, length);
    benchmark::DoNotOptimize(start);
  }
  if (start != static_cast<int>(text.size()) - 7) state.SkipWithError("wrong match");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LongText_Tavimo)->Arg(65536);

void BM_LongText_RE2(benchmark::State& state) {
  const std::string& text = LongText(static_cast<std::size_t>(state.range(0)));
  const RE2 re(Re2Spelling(kLongTavimo), Re2Options());
  int start = 0, length = 0;
  for (auto _ : state) {
    start = Re2Match(re, text, length);
    benchmark::DoNotOptimize(start);
  }
  if (start != static_cast<int>(text.size()) - 7) state.SkipWithError("wrong match");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LongText_RE2)->Arg(65536);

// ".*ニュース" over station text in lines of 60 to 200 bytes ended by CR LF, with no match
// (second argument 0) or with one at the end of the last line (1): every run from a
// position of a line reads to its end.
const std::string& LongLines(std::size_t size, bool match) {
  static std::map<std::pair<std::size_t, bool>, std::string> texts;
  std::string& text = texts[{size, match}];
  if (text.empty()) {
    const std::string tail = match ? Utf8ToCp932("最後のニュース") : std::string();
    for (const std::string& piece : StationTexts(size / 60, 60, 200, 7)) {
      if (text.size() + piece.size() + 2 + tail.size() > size) break;
      text += piece + "\r\n";
    }
    text += tail;
  }
  return text;
}

const std::string kLinesTavimo = Utf8ToCp932(".*ニュース");
const std::string kLinesRe2 =
    "(?:[\\x81-\\x9f\\xe0-\\xfc][\\x00-\\xff]|[^\\n\\r\\x81-\\x9f\\xe0-\\xfc])*" +
    Re2Spelling(Utf8ToCp932("ニュース"));

// Our search of `text` timed, once it was seen to give RE2's answer.
void TimeLongTextSearch(benchmark::State& state, const TAWKStr& matcher, const RE2& re,
                        const std::string& text) {
  int start = 0, length = 0, re2_length = 0;
  matcher.Match(text, start, length);
  if (start != Re2Match(re, text, re2_length) || length != re2_length) {
    state.SkipWithError("Tavimo and RE2 disagree");
  }
  for (auto _ : state) {
    matcher.Match(text, start, length);
    benchmark::DoNotOptimize(start);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_LongLines_Tavimo(benchmark::State& state) {
  const std::string& text =
      LongLines(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  TAWKStr matcher;
  matcher.SetRegExp(kLinesTavimo);
  TimeLongTextSearch(state, matcher, RE2(kLinesRe2, Re2Options()), text);
}
BENCHMARK(BM_LongLines_Tavimo)->Args({100000, 0})->Args({100000, 1});

void BM_LongLines_RE2(benchmark::State& state) {
  const std::string& text =
      LongLines(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  const RE2 re(kLinesRe2, Re2Options());
  int start = 0, length = 0;
  for (auto _ : state) {
    start = Re2Match(re, text, length);
    benchmark::DoNotOptimize(start);
  }
  if ((start != 0) != (state.range(1) != 0)) state.SkipWithError("wrong match");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LongLines_RE2)->Args({100000, 0})->Args({100000, 1});

// An anchored pattern whose runs from every "x" of a long line read to its end before the
// next line matches: "$" keeps the reversed pass away, the notes of the failed runs stop
// the later runs.
const std::string& LongLineOfX(std::size_t size) {
  static std::map<std::size_t, std::string> texts;
  std::string& text = texts[size];
  if (text.empty()) text = std::string(size, 'x') + "\nxz";
  return text;
}

void BM_AnchoredLongLine_Tavimo(benchmark::State& state) {
  const std::string& text = LongLineOfX(static_cast<std::size_t>(state.range(0)));
  TAWKStr matcher;
  matcher.SetLineSeparator(tavimo::mcls_LF);
  matcher.SetRegExp("x.*z$");
  TimeLongTextSearch(state, matcher, RE2("(?m)x[^\\n]*z$", Re2Options()), text);
}
BENCHMARK(BM_AnchoredLongLine_Tavimo)->Arg(100000);

void BM_AnchoredLongLine_RE2(benchmark::State& state) {
  const std::string& text = LongLineOfX(static_cast<std::size_t>(state.range(0)));
  const RE2 re("(?m)x[^\\n]*z$", Re2Options());
  int start = 0, length = 0;
  for (auto _ : state) {
    start = Re2Match(re, text, length);
    benchmark::DoNotOptimize(start);
  }
  if (length != 2) state.SkipWithError("wrong match");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_AnchoredLongLine_RE2)->Arg(100000);

// A pattern whose complete automaton has 2^21 states: ".*a" and 20 ".". Our "." is one
// character (one or two bytes), RE2's one byte, so both compile the same text; for matching,
// RE2 gets the spelling that reads CP932 characters as ours does (on these texts, whose
// lines start at character boundaries, both then find the same matches).
const std::string kWorst = ".*a" + std::string(20, '.');
const std::string kWorstRe2Match =
    "(?:[\\x81-\\x9f\\xe0-\\xfc][\\x00-\\xff]|[^\\n\\r\\x81-\\x9f\\xe0-\\xfc])*a"
    "(?:[\\x81-\\x9f\\xe0-\\xfc][\\x00-\\xff]|[^\\n\\r\\x81-\\x9f\\xe0-\\xfc]){20}";

// What CompilePattern runs: parser, NFA, automaton.
void CompileTavimo(const std::string& pattern) {
  tavimo::TREParser parser(pattern);
  parser.Run();
  tavimo::TRE_NFA nfa(parser, tavimo::LineStartCode, tavimo::LineEndCode);
  nfa.Build();
  tavimo::TRE_DFA dfa(nfa);
  dfa.Build();
  benchmark::DoNotOptimize(dfa.Start());
}

// Peak heap above what was in use before, in KiB, while `work` runs.
template <typename Work>
double PeakHeapKiB(Work work) {
  const std::size_t before = heap_in_use;
  heap_peak = heap_in_use;
  work();
  return static_cast<double>(heap_peak - before) / 1024.0;
}

void BM_CompileWorst_Tavimo(benchmark::State& state) {
  state.counters["peak_heap_KiB"] = PeakHeapKiB([] { CompileTavimo(kWorst); });
  for (auto _ : state) CompileTavimo(kWorst);
}
BENCHMARK(BM_CompileWorst_Tavimo)->Unit(benchmark::kMicrosecond);

void BM_CompileWorst_RE2(benchmark::State& state) {
  state.counters["peak_heap_KiB"] = PeakHeapKiB([] { RE2 re(kWorst, Re2Options()); });
  for (auto _ : state) {
    RE2 re(kWorst, Re2Options());
    benchmark::DoNotOptimize(re.ok());
  }
}
BENCHMARK(BM_CompileWorst_RE2)->Unit(benchmark::kMicrosecond);

// The pattern assigned once and matched against the 1 000 rule texts; the states met stay
// cached between iterations in both engines. The first pass is checked and its peak heap,
// compilation included, reported.
void BM_MatchWorst_Tavimo(benchmark::State& state) {
  TAWKStr matcher;
  state.counters["peak_heap_KiB"] = PeakHeapKiB([&] {
    matcher.SetRegExp(kWorst);
    for (const std::string& text : RuleTexts()) {
      int start = 0, length = 0;
      matcher.Match(text, start, length);
    }
  });
  const RE2 re(kWorstRe2Match, Re2Options());
  int disagreements = 0, matches = 0;
  for (const std::string& text : RuleTexts()) {
    int start = 0, length = 0, re2_length = 0;
    matcher.Match(text, start, length);
    disagreements += start != Re2Match(re, text, re2_length) || length != re2_length;
    matches += length > 0;
  }
  if (disagreements != 0) state.SkipWithError("Tavimo and RE2 disagree");
  state.counters["texts_matching"] = matches;
  for (auto _ : state) {
    int hits = 0;
    for (const std::string& text : RuleTexts()) {
      int start = 0, length = 0;
      matcher.Match(text, start, length);
      hits += length > 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * RuleTexts().size());
}
BENCHMARK(BM_MatchWorst_Tavimo)->Unit(benchmark::kMicrosecond);

void BM_MatchWorst_RE2(benchmark::State& state) {
  std::unique_ptr<RE2> re;
  state.counters["peak_heap_KiB"] = PeakHeapKiB([&] {
    re = std::make_unique<RE2>(kWorstRe2Match, Re2Options());
    for (const std::string& text : RuleTexts()) {
      int length = 0;
      Re2Match(*re, text, length);
    }
  });
  for (auto _ : state) {
    int hits = 0;
    for (const std::string& text : RuleTexts()) {
      int length = 0;
      Re2Match(*re, text, length);
      hits += length > 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * RuleTexts().size());
}
BENCHMARK(BM_MatchWorst_RE2)->Unit(benchmark::kMicrosecond);

}  // namespace

// Prints what the console reporter prints, then each "_Tavimo" figure over its "_RE2" peer.
int main(int argc, char** argv) { return tavimo::RunWithRatios(argc, argv, "_Tavimo", "_RE2"); }
