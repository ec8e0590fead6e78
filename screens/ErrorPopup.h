// The error popup: fills the popup window with its translated title and body (the Steam body
// when Steam is the picked console) and its icon, makes its own Close the OK button's only
// action, and plays the failure sound when it opens.
#pragma once

#include "platform/engine/Object.h"
#include "platform/localization/LocalizedString.h"
#include "platform/render/Sprite.h"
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

  Engine::Ref<UI::Popup> Popup;
  Localization::LocalizedString Title;
  Localization::LocalizedString Content;
  Localization::LocalizedString ContentSteam;
  Engine::Ref<Engine::Sprite> Icon;
};

}  // namespace Haldor::Error
