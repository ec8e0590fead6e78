// Cost of the frame loop's fixed parts: one frame with many live behaviours, and raising an
// event to many handlers.
#include <benchmark/benchmark.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace {

// The smallest useful Update, so the time measured is mainly the loop's own dispatch.
struct Counter final : Engine::Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};

void BM_FrameWithBehaviours(benchmark::State& p_state) {
  Engine::RuntimeOptions options;
  options.clock = std::make_unique<Engine::ManualClock>();
  options.reachability = [] { return Engine::NetworkReachability::NotReachable; };
  Engine::Runtime runtime(std::move(options));
  // All objects exist before the timing starts, so creating them is not measured.
  for (int i = 0; i < p_state.range(0); ++i) Engine::GameObject::Create("o")->AddComponent<Counter>();
  for (auto _ : p_state) runtime.Step(1.0 / 60);
  // Items are behaviour updates, so the rates for 10 and 1000 behaviours show how the cost per
  // behaviour scales.
  p_state.SetItemsProcessed(p_state.iterations() * p_state.range(0));
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10)->Arg(1000);

void BM_EventInvoke(benchmark::State& p_state) {
  Engine::Event<int> event;
  int sum = 0;
  // Every handler adds to the same captured sum, which DoNotOptimize below keeps observable, so
  // the calls cannot be dropped as having no effect.
  for (int i = 0; i < p_state.range(0); ++i) event += [&sum](int p_value) { sum += p_value; };
  for (auto _ : p_state) {
    event.Invoke(1);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(16);

}  // namespace
