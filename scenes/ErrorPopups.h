// The error popups of the first scene: the error manager on a canvas above every screen, with a
// popup for every error type under it, kept across scene loads with the manager; and the network
// checker that raises the Wi-Fi error. The splash scene builds them once.
#pragma once

#include "app/IErrorSink.h"
#include "platform/ui/RectTransform.h"
#include "scenes/FadeOverlay.h"
#include "screens/ErrorManager.h"
#include "screens/ErrorPopup.h"

namespace Scenes {

Haldor::Error::ErrorManager* BuildErrorPopups();

// One error popup of that type under p_parent (stretched over it): a scene that wants its own
// popup for a type builds it with this, and it wins over the first scene's while it is shown.
Haldor::Error::ErrorPopup* BuildErrorPopup(Engine::RectTransform* p_parent, Haldor::Error::ErrorType p_type);

// Above every screen and the fade overlay: a popup kept across a scene change stays in view
// while the new screen fades in under it.
inline constexpr int kErrorPopupsSortingOrder = FadeOverlay::kSortingOrder + 1;

}  // namespace Scenes
