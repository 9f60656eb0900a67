// The console reporter of our benchmark programs that also prints, after the runs, the ratio
// of every benchmark whose name holds `subject` to the one named the same with `peer` in its
// place (medians where repetitions ran), so the figures read as ratios.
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
  RatioReporter(std::string subject, std::string peer)
      : subject_(std::move(subject)), peer_(std::move(peer)) {}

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
    for (const auto& [name, time] : times_) {
      const std::size_t at = name.find(subject_);
      if (at == std::string::npos) continue;
      std::string peer = name;
      peer.replace(at, subject_.size(), peer_);
      const auto found = times_.find(peer);
      if (found == times_.end()) continue;
      std::printf("ratio %s / %s = %.3f\n", name.c_str(), peer.c_str(), time / found->second);
    }
  }

 private:
  const std::string subject_;
  const std::string peer_;
  std::map<std::string, double> times_;
};

// main() of a benchmark program with that reporter.
inline int RunWithRatios(int argc, char** argv, const char* subject, const char* peer) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(subject, peer);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tavimo
