// What a screen pays per localized text: a term's look-up with the right-to-left check, a
// right-to-left fix, and a number in the culture.
#include <benchmark/benchmark.h>

#include "localization/CultureInfo.h"
#include "localization/Term.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/RightToLeft.h"

namespace {

void BM_TermLocalized(benchmark::State& p_state) {
  Localization::LocalizationManager::CurrentLanguage("FRENCH");
  const Haldor::Term term = "CONSOLE_SELECTION_TITLE";
  for (auto _ : p_state) benchmark::DoNotOptimize(term.Localized());
}
BENCHMARK(BM_TermLocalized);

void BM_FixForRightToLeft(benchmark::State& p_state) {
  const std::string hebrew = "שירו עם הטלפון הערב 2.5";
  for (auto _ : p_state) benchmark::DoNotOptimize(Localization::FixForRightToLeft(hebrew));
}
BENCHMARK(BM_FixForRightToLeft);

void BM_LocalizedInt(benchmark::State& p_state) {
  int value = 1234567;
  for (auto _ : p_state) benchmark::DoNotOptimize(Haldor::ExtensionMethods::Localized(value++));
}
BENCHMARK(BM_LocalizedInt);

}  // namespace
