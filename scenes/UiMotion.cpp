/*
 * Computes opacity, colour and size for the house style's moving parts from the engine's clock.
 * The two fades derive opacity from the current time instead of adding to it each frame, so a slow
 * frame leaves no error behind; the page dots change only when a page is set.
 */
#include "scenes/UiMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Theme.h"

namespace Scenes::Ui {

float PulsingDots::AlphaAt(std::size_t p_index, float p_time) const {
  // Each dot lags the previous by a third of the period: a wave running left to right.
  const auto count = static_cast<float>(dots_.empty() ? 1 : dots_.size());
  // With three dots and a period of 1.2 s, dot 1 peaks at 0.4 s and dot 2 at 0.8 s.
  const float phase = p_time / period_ - static_cast<float>(p_index) / count;
  const float wave = 0.5f + 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * phase);
  return 0.25f + 0.75f * wave;
}

void PulsingDots::Apply() {
  const float now = Engine::Time::time();
  for (std::size_t i = 0; i < dots_.size(); ++i) {
    Engine::Image* dot = dots_[i].Get();
    if (!dot) continue;
    dot->color(dot->color().WithAlpha(AlphaAt(i, now)));
  }
}

void PageDots::current(int p_page) {
  // With no dots the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  current_ = dots_.empty() ? 0 : std::clamp(p_page, 0, count() - 1);
  for (int i = 0; i < count(); ++i) {
    Engine::Image* dot = dots_[static_cast<std::size_t>(i)].Get();
    if (!dot) continue;
    const bool on = i == current_;
    dot->color(on ? Theme::kAccent : Theme::kTextSecondary.WithAlpha(0.5f));
    const float size = on ? Theme::kDotSize : Theme::kDotSize * 0.7f;
    dot->rectTransform()->sizeDelta({size, size});
  }
}

float FadeInOnEnable::AlphaAfter(float p_seconds) const {
  // A zero duration shows the part at once and never reaches the division.
  if (!(duration > 0) || p_seconds >= duration) return 1;
  const float t = std::max(0.0f, p_seconds) / duration;
  // Halfway through, t = 0.5 already gives 0.75.
  return 1 - (1 - t) * (1 - t);  // ease-out
}

void FadeInOnEnable::OnEnable() {
  if (!group_) {
    group_ = gameObject()->GetComponent<Engine::CanvasGroup>();
    if (!group_) group_ = gameObject()->AddComponent<Engine::CanvasGroup>();
  }
  shownAt_ = Engine::Time::time();
  Apply();
}

void FadeInOnEnable::Update() { Apply(); }

void FadeInOnEnable::Apply() {
  if (Engine::CanvasGroup* group = group_.Get()) group->alpha(AlphaAfter(Engine::Time::time() - shownAt_));
}

}  // namespace Scenes::Ui
