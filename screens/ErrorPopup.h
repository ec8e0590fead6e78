// The error popup: fills the popup window with its translated title and body (the Steam body
// when Steam is the picked console) and its icon, makes its own Close the OK button's only
// action, and plays the failure sound when it opens. An open popup follows a language change.
// Where the fix is a setting, an "Open settings" button beside OK opens the system's page for
// it; it shows only where the runtime can open that page.
#pragma once

#include <optional>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/SettingsOpener.h"
#include "platform/localization/LocalizedString.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "screens/ErrorBaseClass.h"
#include "widgets/Popup.h"

namespace Haldor::Error {

class ErrorPopup : public ErrorBaseClass {
 public:
  static constexpr const char* kFailSound = "QX18_APP_Connect_Fail";

  using ErrorBaseClass::IsOpen;
  void IsOpen(bool p_value) override;
  void OnOpen() override;
  void OnClose() override {}
  void Apply();
  // The settings button's action: opens the panel's settings and, when they opened, closes the
  // popup (the user is fixing it there).
  void OpenSettings();

  void OnEnable() override;
  void OnDisable() override;

  Engine::Ref<UI::Popup> Popup;
  Localization::LocalizedString Title;
  Localization::LocalizedString Content;
  Localization::LocalizedString ContentSteam;
  // The microphone popup when the phone lists no capture device at all (not a refusal).
  Localization::LocalizedString TitleNoDevice;
  Localization::LocalizedString ContentNoDevice;
  Engine::Ref<Engine::Sprite> Icon;
  // The system's settings that fix this error, if any, and the button that opens them.
  std::optional<Engine::SettingsPanel> Settings;
  Engine::Ref<Engine::Button> SettingsButton;

 private:
  void OnLanguageChanged();
  Engine::Subscription<> languageChanged_;
};

}  // namespace Haldor::Error
