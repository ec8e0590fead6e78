// The fade-in of every screen change: a full-screen layer in the background colour over every
// canvas, kept across scene loads, that starts opaque whenever a scene is loaded and clears with
// an ease-out over kFadeInSeconds. It never takes the pointer, so a screen is usable at once.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/CanvasGroup.h"

namespace Scenes {

class FadeOverlay : public Engine::Behaviour {
 public:
  static constexpr int kSortingOrder = 1000;  // above every screen and popup

  // Makes the overlay object (its canvas, layer and this component) in the current scene.
  static FadeOverlay* Create();
  static FadeOverlay* Instance() { return instance.Get(); }

  // Starts the fade from opaque.
  void Restart();
  // 1 while the fade starts, 0 once it is over.
  float Opacity() const;
  bool Fading() const { return fading_; }

  Engine::Ref<Engine::CanvasGroup> group;
  Engine::Ref<Engine::GameObject> layer;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Apply(float p_opacity);

  static inline Engine::Ref<FadeOverlay> instance;
  Engine::Subscription<Engine::Scene> loaded_;
  float elapsed_ = 0;
  bool fading_ = false;
};

}  // namespace Scenes
