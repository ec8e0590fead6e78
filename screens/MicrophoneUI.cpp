/*
 * Passes the in-game screen's values on to elements wired by the scene. Each animator, text or
 * colour reference may be empty: its setter then does nothing and its getter returns a default.
 * The flags, label and colour are held by those elements, so the getters read back what is
 * displayed.
 */
#include "screens/MicrophoneUI.h"

#include "platform/engine/PrintableText.h"

std::string MicrophoneUI::ShownLabel(std::string_view p_label) {
  return Engine::DisplayText(p_label, kMaxShownLabelChars, true);
}

bool MicrophoneUI::GetAssignBool(const char* p_name) const {
  const Engine::Animator* animator = AssignAnimator.Get();
  return animator != nullptr && animator->GetBool(p_name);
}

void MicrophoneUI::SetAssignBool(const char* p_name, bool p_value) {
  if (Engine::Animator* animator = AssignAnimator.Get()) animator->SetBool(p_name, p_value);
}

bool MicrophoneUI::IsAssigned() const { return GetAssignBool("isAssigned"); }
void MicrophoneUI::IsAssigned(bool p_value) { SetAssignBool("isAssigned", p_value); }
bool MicrophoneUI::IsMicroOn() const { return GetAssignBool("isMicroOn"); }
void MicrophoneUI::IsMicroOn(bool p_value) { SetAssignBool("isMicroOn", p_value); }
bool MicrophoneUI::IsPaused() const { return GetAssignBool("isPaused"); }
void MicrophoneUI::IsPaused(bool p_value) { SetAssignBool("isPaused", p_value); }

std::string MicrophoneUI::PlayerName() const {
  const Engine::Text* text = PlayerNum.Get();
  // This is the label as drawn, possibly cut, not the string that was passed in.
  return text != nullptr ? text->text() : std::string();
}

void MicrophoneUI::PlayerName(const std::string& p_name) {
  // Decided on the raw label: one made only of control characters counts as assigned although its
  // drawn text is empty.
  IsAssigned(!p_name.empty());
  if (Engine::Text* text = PlayerNum.Get()) text->text(ShownLabel(p_name));
}

Engine::Color MicrophoneUI::PlayerColor() const {
  const Haldor::UI::ColorSetter* applicator = PlayerColorApplicator.Get();
  return applicator != nullptr ? applicator->Color() : Engine::Color::white();
}

void MicrophoneUI::PlayerColor(const Engine::Color& p_color) {
  if (Haldor::UI::ColorSetter* applicator = PlayerColorApplicator.Get()) applicator->Color(p_color);
}

void MicrophoneUI::FeedbackThreshold(float p_value) {
  _FeedbackThreshold.Value(p_value);
  Engine::Animator* animator = FeedbackAnimator.Get();
  // A level that arrives while the animator is not running is not replayed to it later; the
  // linkable above has received it anyway.
  if (animator != nullptr && animator->isActiveAndEnabled() && animator->isInitialized()) {
    animator->SetFloat("SingBlend", p_value);
  }
}
