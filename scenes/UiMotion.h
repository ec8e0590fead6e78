// Small animations of the house style, driven by the engine's frame time (so a test on a manual
// clock sees them move exactly).
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace Scenes::Ui {

// The waiting dots: each dot's opacity rises and falls in turn over one period.
class PulsingDots : public Engine::Behaviour {
 public:
  void AddDot(Engine::Image* p_dot) { dots_.emplace_back(p_dot); }
  float period() const { return period_; }
  void period(float p_seconds) { period_ = p_seconds > 0 ? p_seconds : period_; }
  // The opacity of dot p_index at p_time seconds (0.25 .. 1).
  float AlphaAt(std::size_t p_index, float p_time) const;

  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
  std::vector<Engine::Ref<Engine::Image>> dots_;
  float period_ = 1.2f;
};

// The dots under a paged carousel: the current page's dot in the accent colour and a little
// larger, the others in the secondary text colour.
class PageDots : public Engine::Behaviour {
 public:
  void AddDot(Engine::Image* p_dot) { dots_.emplace_back(p_dot); }
  int count() const { return static_cast<int>(dots_.size()); }
  int current() const { return current_; }
  // Clamped to the dots; shows it at once.
  void current(int p_page);

 private:
  std::vector<Engine::Ref<Engine::Image>> dots_;
  int current_ = 0;
};

// A part that comes and goes with the screen's state (the waiting dots, "Checking…"): each time
// it is switched on it fades in over the house's state-change time with an ease-out curve,
// through a control group of its own.
class FadeInOnEnable : public Engine::Behaviour {
 public:
  float duration = 0.2f;
  // The opacity p_seconds after the part was switched on (0 .. 1).
  float AlphaAfter(float p_seconds) const;

  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  Engine::Ref<Engine::CanvasGroup> group_;
  float shownAt_ = 0;
};

}  // namespace Scenes::Ui
