// The benchmark table: each figure beside the ceiling measured in the same run (the plain
// operation it cannot beat) and their ratio. A benchmark file declares its pairs next to the
// benchmarks; the binary's main prints the table after the run.
#pragma once

#include <string>

namespace Bench {

struct Pair {
  std::string figure;   // benchmark name as the run reports it, e.g. "BM_SerializeFrame/samples:800"
  std::string ceiling;  // the plain operation ("a|b": the faster of two); empty: fixedCeiling
  std::string metric;   // "" for time per iteration, else a counter name (p50_us, allocs/frame)
  double aim = 0;       // the wanted ratio at most; 0: none
  double fixedCeiling = 0;
};

// Registers a pair at static initialisation; returns a value to bind.
bool Declare(Pair p_pair);

}  // namespace Bench
