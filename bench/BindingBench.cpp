// Cost of the binding framework's per-change work: raising a game event to listener components,
// an on-change variable's write, and a linkable's push into variables and UI elements.
#include <benchmark/benchmark.h>

#include "binding/events/GameEventListeners.h"
#include "binding/events/OnChangeVariables.h"
#include "binding/link/Linkables.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"

namespace {

namespace V = Haldor::DataAssets::Variables;

// Each benchmark makes its runtime first and holds it in a local, so it is destroyed after the
// locals declared later. The fixed NotReachable answer keeps the machine's network state out of
// the figures.
std::unique_ptr<Engine::Runtime> NewRuntime() {
  Engine::RuntimeOptions options;
  options.clock = std::make_unique<Engine::ManualClock>();
  options.reachability = [] { return Engine::NetworkReachability::NotReachable; };
  return std::make_unique<Engine::Runtime>(std::move(options));
}

// Creating and registering the listeners happens before the timed loop, so only Raise is measured.
void BM_GameEventRaise(benchmark::State& p_state) {
  auto runtime = NewRuntime();
  auto* event = Engine::Assets::Create<Haldor::Event::GameEvent>("Event");
  int calls = 0;
  for (int i = 0; i < p_state.range(0); ++i) {
    auto* listener = Engine::GameObject::Create("l")->AddComponent<Haldor::Event::GameEventListener>();
    // Orders cycle through 0, 1 and 2, so they do not follow the order of creation: 16 listeners
    // give six of order 0 and five each of 1 and 2.
    listener->order.Value(i % 3);
    listener->Event(event);
    listener->Responds.AddListener([&calls] { ++calls; });
  }
  for (auto _ : p_state) {
    event->Raise();
    benchmark::DoNotOptimize(calls);
  }
  // Items are listener calls: 16 listeners over 1000 raises count as 16000, which makes the rates
  // of both sizes comparable.
  p_state.SetItemsProcessed(p_state.iterations() * p_state.range(0));
}
BENCHMARK(BM_GameEventRaise)->Arg(1)->Arg(16);

void BM_OnChangeWrite(benchmark::State& p_state) {
  auto runtime = NewRuntime();
  auto* event = Engine::Assets::Create<Haldor::Event::GameEvent>("Changed");
  auto* variable = Engine::Assets::Create<V::FloatOnChangeVariable>("Level");
  // No listener is added to this event, so the figure holds the write without any listener's
  // response, which BM_GameEventRaise measures.
  variable->OnValueChange = event;
  float value = 0.0f;
  for (auto _ : p_state) {
    value += 1.0f;
    variable->Value(value);
  }
}
BENCHMARK(BM_OnChangeWrite);

void BM_LinkablePush(benchmark::State& p_state) {
  auto runtime = NewRuntime();
  Haldor::Link::LinkableFloat linkable;
  for (int i = 0; i < p_state.range(0); ++i) {
    // Variables and images alternate, so the argument 2 gives one of each and 16 gives eight of
    // each. The figure is therefore a mix of both kinds of target.
    if (i % 2 == 0) {
      linkable.links.emplace_back(Engine::Assets::Create<V::FloatVariable>("v"));
    } else {
      linkable.links.emplace_back(
          Engine::CreateUiObject("image", nullptr)->gameObject()->AddComponent<Engine::Image>());
    }
  }
  float value = 0.0f;
  for (auto _ : p_state) {
    value += 0.001f;
    linkable.Value(value);
  }
  // Counts links rather than writes, so the rate is per target reached.
  p_state.SetItemsProcessed(p_state.iterations() * p_state.range(0));
}
BENCHMARK(BM_LinkablePush)->Arg(2)->Arg(16);

}  // namespace
