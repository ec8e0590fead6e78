/*
 * Each loaded scene restarts a timed fade through the subscription made in Awake. Restart rewinds
 * the clock and shows the cover at full opacity; Update then advances it, Opacity derives the
 * alpha and Apply writes it. The component sits on the canvas object, so hiding the cover leaves
 * it able to restart.
 */
#include "scenes/FadeOverlay.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"
#include "scenes/Theme.h"

namespace Scenes {

FadeOverlay* FadeOverlay::Create() {
  Engine::Canvas* canvas = Engine::CreateCanvas("FadeOverlay", kSortingOrder);
  Engine::RectTransform* cover = Engine::CreateStretched("Cover", canvas->rectTransform());
  auto* image = cover->gameObject()->AddComponent<Engine::Image>();
  image->color(Theme::kBackgroundTop);
  image->raycastTarget(false);
  auto* group = canvas->gameObject()->AddComponent<Engine::CanvasGroup>();
  group->blocksRaycasts(false);
  group->interactable(false);
  auto* overlay = canvas->gameObject()->AddComponent<FadeOverlay>();
  // Assigned only after the component is added, so Apply must accept both references still empty.
  overlay->group = group;
  overlay->layer = cover->gameObject();
  return overlay;
}

void FadeOverlay::Awake() {
  instance = this;
  Engine::Object::DontDestroyOnLoad(gameObject());
  loaded_ = Engine::Subscription<Engine::Scene>(Engine::SceneManager::sceneLoaded(),
                                                [this](const Engine::Scene&) { Restart(); });
  Restart();
}

void FadeOverlay::OnDestroy() {
  loaded_.Reset();
  // If another overlay has since taken the slot, its reference stays.
  if (instance.Get() == this) instance.Reset();
}

void FadeOverlay::Restart() {
  elapsed_ = 0;
  fading_ = true;
  Apply(1);
}

float FadeOverlay::Opacity() const {
  if (!fading_) return 0;
  // Halfway through, t is 0.5 and the opacity already 0.25.
  const float t = std::clamp(elapsed_ / Theme::kFadeInSeconds, 0.0f, 1.0f);
  // Ease-out: quick at first, settling gently.
  return (1 - t) * (1 - t);
}

void FadeOverlay::Update() {
  if (!fading_) return;
  elapsed_ += Engine::Time::DeltaTime();
  // Cleared before Apply, so Opacity returns exactly 0 and the cover is hidden in this same
  // update.
  if (elapsed_ >= Theme::kFadeInSeconds) fading_ = false;
  Apply(Opacity());
}

void FadeOverlay::Apply(float p_opacity) {
  if (Engine::CanvasGroup* canvasGroup = group.Get()) canvasGroup->alpha(p_opacity);
  // Nothing is drawn once the fade is over.
  if (Engine::GameObject* cover = layer.Get()) cover->SetActive(p_opacity > 0);
}

}  // namespace Scenes
