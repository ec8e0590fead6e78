// The localized text component: shows its term in the current language on a text target (by
// default the one on its own object) and shows it again after every language change while it
// is enabled.
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/TextTarget.h"

namespace Localization {

class Localize : public Engine::Behaviour {
 public:
  const std::string& Term() const { return term_; }
  // Sets the term and shows it at once when the component is live.
  void SetTerm(std::string p_term);
  void Term(std::string p_term) { SetTerm(std::move(p_term)); }

  // The component that receives the text; it must implement ITextTarget. Unset (or missing) means
  // the first ITextTarget on this object.
  void Target(Engine::Component* p_target);
  ITextTarget* Target() const;

  // Right-to-left handling of the shown text.
  TranslationOptions Options;

  // Shows the term's text on the target now; nothing without a term or a target.
  void OnLocalize();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string term_;
  Engine::Ref<Engine::Component> target_;
  Engine::Subscription<> languageChanged_;
};

}  // namespace Localization
