/*
 * Pushes a term's translation to a text target when the component is enabled, when its term or
 * target changes while live, and on each language change. The subscription lasts from OnEnable to
 * OnDisable, and both setters and the event end in OnLocalize.
 */
#include "platform/localization/Localize.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Localization {

void Localize::SetTerm(std::string p_term) {
  term_ = std::move(p_term);
  if (isActiveAndEnabled()) OnLocalize();
}

void Localize::Target(Engine::Component* p_target) {
  if (p_target != nullptr && dynamic_cast<ITextTarget*>(p_target) == nullptr) {
    Engine::Log::Error("[Localization] Localize on \"" + name() + "\": the target \"" + p_target->name() +
                       "\" shows no text; the object's own text is used");
    p_target = nullptr;
  }
  target_ = p_target;
  if (isActiveAndEnabled()) OnLocalize();
}

ITextTarget* Localize::Target() const {
  if (Engine::Component* target = target_.Get()) return dynamic_cast<ITextTarget*>(target);
  return gameObject() != nullptr ? gameObject()->GetComponent<ITextTarget>() : nullptr;
}

void Localize::OnLocalize() {
  // Without a term the target keeps the text it has; it is not cleared.
  if (term_.empty()) return;
  if (ITextTarget* target = Target()) target->SetLocalizedText(LocalizationManager::GetTranslation(term_, Options));
}

void Localize::OnEnable() {
  languageChanged_ = Engine::Subscription<>(LocalizationManager::OnLocalizeEvent(),
                                            Engine::Event<>::Handler(this, &Localize::OnLocalize));
  // The language may have changed while no subscription was held, so the text is refreshed at
  // once.
  OnLocalize();
}

void Localize::OnDisable() { languageChanged_.Reset(); }

}  // namespace Localization
