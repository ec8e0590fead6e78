#include "screens/ErrorPopup.h"

#include "app/ConsoleSelection.h"
#include "audio/AudioManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Microphone.h"

namespace Haldor::Error {

void ErrorPopup::IsOpen(bool p_value) {
  isOpen = p_value;
  if (Popup) Popup->IsOpen(p_value);
}

void ErrorPopup::OnOpen() {
  Apply();
  // Unique: a popup opened again while its sound still plays restarts it instead of doubling it.
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot(kFailSound, true);
}

void ErrorPopup::OnEnable() {
  languageChanged_ = Engine::Subscription<>(Localization::LocalizationManager::OnLocalizeEvent(),
                                            Engine::MakeDelegate(this, &ErrorPopup::OnLanguageChanged));
}

void ErrorPopup::OnDisable() { languageChanged_ = {}; }

void ErrorPopup::OnLanguageChanged() {
  // A closed popup can skip this, since OnOpen applies the texts afresh.
  if (IsOpen()) Apply();
}

void ErrorPopup::Apply() {
  if (!Popup) return;
  // The error types' values are fixed: a phone with no microphone at all shares the refused
  // permission's popup, with words of its own.
  const bool noDevice = Type == ErrorType::NoMicrophoneAuthorization && !ContentNoDevice.mTerm.empty() &&
                        Engine::Microphone::devices().empty();
  Popup->Title.Text((noDevice ? TitleNoDevice : Title).ToString());
  const bool steam = ConsoleSelection::SelectedConsole() == ::Console::Steam;
  Popup->Content.Text((noDevice ? ContentNoDevice : steam ? ContentSteam : Content).ToString());
  Popup->Icon.Sprite(Icon.Get());
  Popup->OnClick(Engine::Delegate<void()>(static_cast<ErrorBaseClass*>(this), &ErrorBaseClass::Close));
  if (Engine::Button* button = SettingsButton.Get()) {
    const bool offered = Settings && Engine::Application::CanOpenSettings(*Settings);
    button->gameObject()->SetActive(offered);
    button->onClick().RemoveAllListeners();
    if (offered) button->onClick().AddListener({this, &ErrorPopup::OpenSettings});
  }
}

void ErrorPopup::OpenSettings() {
  if (!Settings || !IsOpen()) return;
  // A failure is logged by the opener; the popup stays, with OK.
  if (Engine::Application::OpenSettings(*Settings)) Close();
}

}  // namespace Haldor::Error
