#include "widgets/ModulatorAnimation.h"

#include <algorithm>
#include <cmath>

#include "binding/link/Linkables.h"
#include "platform/engine/GameObject.h"

ModulatorAnimation::ModulatorAnimation() {
  Haldor::Link::JoinTargets<Haldor::Link::LinkableFloat, ModulatorAnimation>(
      [](const float& p_value, ModulatorAnimation& p_target) { p_target.Value(p_value); });
}

void ModulatorAnimation::Value(float p_value) {
  value = p_value;
  Redraw();
}

void ModulatorAnimation::Start() {
  for (const auto& led : MicrophoneUI.ModulatorActiveLeds) {
    if (led) led->gameObject()->SetActive(true);
  }
}

// LED i takes the part of the value that falls on it: full below, partial at the edge, none above.
void ModulatorAnimation::Redraw() {
  const auto& leds = MicrophoneUI.ModulatorActiveLeds;
  const auto count = static_cast<float>(leds.size());
  // A value that is not a number lights nothing rather than giving the LEDs a NaN alpha.
  const float level = std::isnan(value) ? 0.0f : value;
  for (std::size_t index = 0; index < leds.size(); ++index) {
    Engine::Image* led = leds[index].Get();
    if (!led) continue;
    const float alpha = std::clamp(level * count - static_cast<float>(index), 0.0f, 1.0f);
    led->enabled(alpha > 0.0f);
    if (!led->gameObject()->activeSelf()) led->gameObject()->SetActive(true);
    Engine::Color color = led->color();
    color.a = alpha;
    led->color(color);
  }
}
