// The benchmark binary's entry: runs the benchmarks as usual, then prints the table of figures
// beside their ceilings (bench/Ceilings.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/Ceilings.h"

namespace {

std::vector<Bench::Pair>& Pairs() {
  static std::vector<Bench::Pair> pairs;
  return pairs;
}

struct Figure {
  double nanoseconds = 0;  // CPU time per iteration, or real time for real-time benchmarks
  std::map<std::string, double> counters;
};

// The console output as usual, plus each run's figures kept for the table.
class Collecting final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& p_runs) override {
    ConsoleReporter::ReportRuns(p_runs);
    for (const Run& run : p_runs) {
      // With repetitions the median stands for the benchmark (it comes after the single runs).
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      Figure figure;
      const double toNanoseconds = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      figure.nanoseconds =
          (run.run_name.str().find("real_time") != std::string::npos ? run.GetAdjustedRealTime()
                                                                     : run.GetAdjustedCPUTime()) *
          toNanoseconds;
      for (const auto& [name, counter] : run.counters) figure.counters[name] = counter.value;
      figures[run.run_name.str()] = figure;
    }
  }
  std::map<std::string, Figure> figures;
};

bool Value(const std::map<std::string, Figure>& p_figures, const std::string& p_name, const std::string& p_metric,
           double& p_value);

// The smallest of the alternatives "a|b|…" that ran; its name through p_shown.
bool Fastest(const std::map<std::string, Figure>& p_figures, const std::string& p_names, const std::string& p_metric,
             double& p_value, std::string& p_shown) {
  bool any = false;
  std::size_t start = 0;
  while (start <= p_names.size()) {
    const std::size_t bar = std::min(p_names.find('|', start), p_names.size());
    const std::string name = p_names.substr(start, bar - start);
    double value = 0;
    if (Value(p_figures, name, p_metric, value) && (!any || value < p_value)) {
      p_value = value;
      p_shown = name;
      any = true;
    }
    start = bar + 1;
  }
  return any;
}

bool Value(const std::map<std::string, Figure>& p_figures, const std::string& p_name, const std::string& p_metric,
           double& p_value) {
  const auto found = p_figures.find(p_name);
  if (found == p_figures.end()) return false;
  if (p_metric.empty()) {
    p_value = found->second.nanoseconds;
    return true;
  }
  const auto counter = found->second.counters.find(p_metric);
  if (counter == found->second.counters.end()) return false;
  p_value = counter->second;
  return true;
}

std::string Shown(double p_value, const std::string& p_metric) {
  char text[64];
  if (p_metric.empty()) {
    if (p_value >= 1e6) {
      std::snprintf(text, sizeof text, "%.2f ms", p_value / 1e6);
    } else if (p_value >= 1e3) {
      std::snprintf(text, sizeof text, "%.2f us", p_value / 1e3);
    } else {
      std::snprintf(text, sizeof text, "%.1f ns", p_value);
    }
  } else {
    std::snprintf(text, sizeof text, "%.2f %s", p_value, p_metric.c_str());
  }
  return text;
}

void PrintTable(const std::map<std::string, Figure>& p_figures) {
  std::printf("\n%-58s %14s   %-44s %14s %8s %6s\n", "figure", "value", "ceiling", "value", "ratio", "aim");
  for (const Bench::Pair& pair : Pairs()) {
    double figure = 0;
    if (!Value(p_figures, pair.figure, pair.metric, figure)) continue;  // filtered out or failed
    double ceiling = pair.fixedCeiling;
    std::string ceilingName = pair.ceiling.empty() ? "(fixed)" : pair.ceiling;
    const bool measured = !pair.ceiling.empty() && Fastest(p_figures, pair.ceiling, pair.metric, ceiling, ceilingName);
    char ratio[32] = "-";
    if ((measured || pair.ceiling.empty()) && ceiling > 0) std::snprintf(ratio, sizeof ratio, "%.2fx", figure / ceiling);
    char aim[32] = "";
    if (pair.aim > 0) std::snprintf(aim, sizeof aim, "%gx", pair.aim);
    std::printf("%-58s %14s   %-44s %14s %8s %6s\n", pair.figure.c_str(), Shown(figure, pair.metric).c_str(),
                ceilingName.c_str(), measured || pair.ceiling.empty() ? Shown(ceiling, pair.metric).c_str() : "-",
                ratio, aim);
  }
}

}  // namespace

bool Bench::Declare(Pair p_pair) {
  Pairs().push_back(std::move(p_pair));
  return true;
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collecting reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter.figures);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
