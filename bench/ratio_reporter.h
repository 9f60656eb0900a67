// SPDX-License-Identifier: GPL-3.0-or-later
// The console reporter of our benchmark programs that also prints, after the runs, the ratio
// of every benchmark whose name holds a pair's `subject` to the one named the same with its
// `peer` in that place (medians where repetitions ran), so the figures read as ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavimo {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;  // subject, peer

  RatioReporter(std::string subject, std::string peer)
      : pairs_{{std::move(subject), std::move(peer)}} {}
  explicit RatioReporter(Pairs pairs) : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string& args = run.run_name.args;
      times_[run.run_name.function_name + (args.empty() ? "" : "/" + args)] = run.GetAdjustedRealTime();
    }
  }

  void PrintRatios() const {
    for (const auto& [subject, peer_part] : pairs_) {
      for (const auto& [name, time] : times_) {
        const std::size_t at = name.find(subject);
        if (at == std::string::npos) continue;
        std::string peer = name;
        peer.replace(at, subject.size(), peer_part);
        const auto found = times_.find(peer);
        if (found == times_.end()) continue;
        std::printf("ratio %s / %s = %.3f\n", name.c_str(), peer.c_str(), time / found->second);
      }
    }
  }

 private:
  const Pairs pairs_;
  std::map<std::string, double> times_;
};

// main() of a benchmark program with that reporter.
inline int RunWithRatios(int argc, char** argv, RatioReporter::Pairs pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

inline int RunWithRatios(int argc, char** argv, const char* subject, const char* peer) {
  return RunWithRatios(argc, argv, {{subject, peer}});
}

}  // namespace tavimo
