// The pieces of the in-game scene beyond its layout: the procedural ring and disc pictures, and
// the animation state machines whose parameters the screen sets ("isAssigned", "isMicroOn",
// "isPaused", "SingBlend", "Quality").
#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace Scenes::InGame {

// An anti-aliased white ring (p_thickness of the radius, 0..1) or, with thickness 1, a disc;
// made once per runtime and shared.
Engine::Sprite* RoundSprite(float p_thickness);
// A white chevron pointing right (the slider's handle: "slide this way").
Engine::Sprite* ChevronSprite();

// What the assignment and microphone states show: each group is shown alone in its states.
struct AssignTargets {
  Engine::GameObject* waiting = nullptr;  // "Waiting for the game…"
  Engine::GameObject* player = nullptr;   // the label and its caption
  Engine::GameObject* micOn = nullptr;
  Engine::GameObject* micOff = nullptr;
  Engine::GameObject* paused = nullptr;
};
// Six states: waiting or assigned, each with the microphone off, on, or on but paused.
Engine::AnimatorController* AssignController(const AssignTargets& p_targets);

// The glow behind the ring follows "SingBlend" (0 silent … 1 loud).
Engine::AnimatorController* FeedbackController(Engine::GameObject* p_glow);
// The glow's opacity at the loudest voice.
inline constexpr float kGlowStrongest = 0.22f;

// The slider's word fades out as the handle travels ("Slide", 0 … 1).
Engine::AnimatorController* SlideController(Engine::GameObject* p_word);

// The signal pictures of the three qualities.
struct SignalTargets {
  Engine::GameObject* good = nullptr;
  Engine::GameObject* low = nullptr;
  Engine::GameObject* bad = nullptr;
};
// "Quality" 0 (good), 1 (low), 2 (bad) shows the picture of that quality alone.
Engine::AnimatorController* SignalController(const SignalTargets& p_targets);

}  // namespace Scenes::InGame
