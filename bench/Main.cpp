// The benchmark binary's entry: runs the benchmarks as usual (five interleaved repetitions by
// default), then prints the table of figures beside their ceilings (bench/Ceilings.h), each as
// its median, min and max over the repetitions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/Ceilings.h"

namespace {

// A function-local static is built on first use. Declare is called while other files' constants
// are initialized, in an order the language leaves open between files, so a plain global might not
// exist yet.
std::vector<Bench::Pair>& Pairs() {
  static std::vector<Bench::Pair> pairs;
  return pairs;
}

// Every repetition's value of one benchmark: its time per iteration (CPU time, or real time for
// real-time benchmarks) under "", each counter under its name.
struct Figure {
  std::map<std::string, std::vector<double>> values;
};

// The console output as usual, plus each repetition's figures kept for the table.
class Collecting final : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal (a file of the run stays plain text).
  Collecting() : ConsoleReporter(isatty(STDOUT_FILENO) == 1 ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& p_runs) override {
    ConsoleReporter::ReportRuns(p_runs);
    for (const Run& run : p_runs) {
      // The table makes its own min/median/max from the single repetitions.
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      Figure& figure = figures[run.run_name.str()];
      const double toNanoseconds = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      figure.values[""].push_back((run.run_name.str().find("real_time") != std::string::npos
                                       ? run.GetAdjustedRealTime()
                                       : run.GetAdjustedCPUTime()) *
                                  toNanoseconds);
      for (const auto& [name, counter] : run.counters) figure.values[name].push_back(counter.value);
    }
  }
  std::map<std::string, Figure> figures;
};

struct Spread {
  double min = 0;
  double median = 0;
  double max = 0;
};

bool Value(const std::map<std::string, Figure>& p_figures, const std::string& p_name, const std::string& p_metric,
           Spread& p_value);

// The alternative "a|b|…" with the smallest median that ran; its name through p_shown.
bool Fastest(const std::map<std::string, Figure>& p_figures, const std::string& p_names, const std::string& p_metric,
             Spread& p_value, std::string& p_shown) {
  bool any = false;
  std::size_t start = 0;
  while (start <= p_names.size()) {
    const std::size_t bar = std::min(p_names.find('|', start), p_names.size());
    const std::string name = p_names.substr(start, bar - start);
    Spread value;
    if (Value(p_figures, name, p_metric, value) && (!any || value.median < p_value.median)) {
      p_value = value;
      p_shown = name;
      any = true;
    }
    start = bar + 1;
  }
  return any;
}

bool Value(const std::map<std::string, Figure>& p_figures, const std::string& p_name, const std::string& p_metric,
           Spread& p_value) {
  const auto found = p_figures.find(p_name);
  if (found == p_figures.end()) return false;
  const auto values = found->second.values.find(p_metric);
  if (values == found->second.values.end() || values->second.empty()) return false;
  std::vector<double> sorted = values->second;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  p_value.min = sorted.front();
  p_value.max = sorted.back();
  p_value.median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  return true;
}

// Picks the unit by size: 12500 ns read "12.50 us" and 2500000 ns "2.50 ms". A counter gets its
// own name as the unit.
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

// "median [min, max]", or the value alone when every repetition gave it.
std::string Shown(const Spread& p_value, const std::string& p_metric) {
  if (p_value.min == p_value.max) return Shown(p_value.median, p_metric);
  return Shown(p_value.median, p_metric) + " [" + Shown(p_value.min, p_metric) + ", " + Shown(p_value.max, p_metric) +
         "]";
}

void PrintTable(const std::map<std::string, Figure>& p_figures) {
  std::printf("\nmedian [min, max] over the repetitions; the ratio of the medians [of the mins, of the maxes]\n");
  std::printf("%-58s %34s   %-44s %34s %22s %6s\n", "figure", "value", "ceiling", "value", "ratio", "aim");
  for (const Bench::Pair& pair : Pairs()) {
    Spread figure;
    if (!Value(p_figures, pair.figure, pair.metric, figure)) continue;  // filtered out or failed
    Spread ceiling{pair.fixedCeiling, pair.fixedCeiling, pair.fixedCeiling};
    std::string ceilingName = pair.ceiling.empty() ? "(fixed)" : pair.ceiling;
    const bool measured = !pair.ceiling.empty() && Fastest(p_figures, pair.ceiling, pair.metric, ceiling, ceilingName);
    char ratio[64] = "-";
    if ((measured || pair.ceiling.empty()) && ceiling.min > 0) {
      if (figure.min == figure.max && ceiling.min == ceiling.max) {
        std::snprintf(ratio, sizeof ratio, "%.2fx", figure.median / ceiling.median);
      } else {
        std::snprintf(ratio, sizeof ratio, "%.2fx [%.2f, %.2f]", figure.median / ceiling.median,
                      figure.min / ceiling.min, figure.max / ceiling.max);
      }
    }
    char aim[32] = "";
    if (pair.aim > 0) std::snprintf(aim, sizeof aim, "%gx", pair.aim);
    std::printf("%-58s %34s   %-44s %34s %22s %6s\n", pair.figure.c_str(), Shown(figure, pair.metric).c_str(),
                ceilingName.c_str(), measured || pair.ceiling.empty() ? Shown(ceiling, pair.metric).c_str() : "-",
                ratio, aim);
  }
}

}  // namespace

// Returns true so that a constant's initializer can call it before main and chain several with &&,
// which also keeps their rows in written order.
bool Bench::Declare(Pair p_pair) {
  Pairs().push_back(std::move(p_pair));
  return true;
}

int main(int argc, char** argv) {
  // Interleaved repetitions unless asked otherwise: each benchmark runs five times, in a shuffled
  // order with the others, so a slow moment of a shared machine spreads over all of them.
  std::vector<char*> args(argv, argv + argc);
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i) repetitionsGiven |= std::string(argv[i]).starts_with("--benchmark_repetitions");
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  if (!repetitionsGiven) args.insert(args.begin() + 1, {repetitions, interleaving});
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  Collecting reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter.figures);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
