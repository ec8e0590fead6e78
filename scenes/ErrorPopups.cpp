#include "scenes/ErrorPopups.h"

#include <optional>
#include <string>

#include "link/NetworkChecker.h"
#include "platform/animation/Animator.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/localization/Localize.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiObjects.h"
#include "scenes/Theme.h"
#include "scenes/UiBuilders.h"
#include "widgets/Popup.h"

namespace Scenes {

namespace {

using Haldor::Error::ErrorType;

struct ErrorContent {
  ErrorType type{};
  const char* name = nullptr;
  const char* icon = nullptr;
  const char* title = nullptr;
  const char* content = nullptr;
  const char* contentSteam = nullptr;
  // The system's settings that fix it, where a setting does.
  std::optional<Engine::SettingsPanel> settings;
};

// What each popup says; the Steam body tells the way to a computer instead of a console.
constexpr ErrorContent kErrors[] = {
    {ErrorType::WifiOff, "WifiOff", Theme::kIconWifi, "ERROR_WIFI_OFF_TITLE", "ERROR_WIFI_OFF_CONTENT",
     "ERROR_WIFI_OFF_CONTENT_STEAM", Engine::SettingsPanel::Network},
    {ErrorType::NoRessource, "NoRessource", Theme::kIconRefresh, "ERROR_NO_RESSOURCE_TITLE",
     "ERROR_NO_RESSOURCE_CONTENT", "ERROR_NO_RESSOURCE_CONTENT", std::nullopt},
    {ErrorType::NoGame, "NoGame", Theme::kIconHelp, "ERROR_NO_GAME_TITLE", "ERROR_NO_GAME_CONTENT",
     "ERROR_NO_GAME_CONTENT_STEAM", std::nullopt},
    {ErrorType::BadSignal, "BadSignal", Theme::kIconSignal1, "ERROR_BAD_SIGNAL_TITLE", "ERROR_BAD_SIGNAL_CONTENT",
     "ERROR_BAD_SIGNAL_CONTENT_STEAM", std::nullopt},
    {ErrorType::NoMicrophoneAuthorization, "NoMicrophoneAuthorization", Theme::kIconMicOff, "ERROR_NO_MICROPHONE_TITLE",
     "ERROR_NO_MICROPHONE_CONTENT", "ERROR_NO_MICROPHONE_CONTENT", Engine::SettingsPanel::Microphone},
};
constexpr const char* kOkTerm = "ERROR_OK";
constexpr const char* kOpenSettingsTerm = "ERROR_OPEN_SETTINGS";
// The card grows from this to its size as it opens.
constexpr float kClosedScale = 0.94f;

// A type without a row gets the first one, the Wi-Fi texts, so the caller always has content to
// show. A new error type needs its own row to avoid that. The reference points into the constant
// table and stays valid for the whole run.
const ErrorContent& ContentOf(ErrorType p_type) {
  for (const ErrorContent& content : kErrors) {
    if (content.type == p_type) return content;
  }
  return kErrors[0];
}

Engine::PropertyChange Change(Engine::GameObject* p_target, Engine::AnimatedPropertyKind p_kind, float p_value,
                              float p_seconds) {
  Engine::PropertyChange change;
  change.property.target = p_target;
  change.property.kind = p_kind;
  // The value goes into all three components so that one helper serves single numbers and an even
  // scale alike: 0.94 becomes the scale (0.94, 0.94, 0.94).
  change.value.x = p_value;
  change.value.y = p_value;
  change.value.z = p_value;
  change.duration = p_seconds;
  return change;
}

// Open: the window shows at once and fades and grows in; closed: it fades out, then hides.
Engine::AnimatorController* OpenCloseMachine(const std::string& p_name, Engine::GameObject* p_window,
                                             Engine::GameObject* p_frame) {
  auto* machine = Engine::Assets::Create<Engine::AnimatorController>(p_name);
  machine->AddParameter(Haldor::UI::Popup::kIsOpenParameter, Engine::AnimatorControllerParameterType::Bool);
  const float seconds = Theme::kStateChangeSeconds;
  machine->AddState("Closed").motion = {
      Change(p_window, Engine::AnimatedPropertyKind::Alpha, 0, seconds),
      Change(p_window, Engine::AnimatedPropertyKind::Active, 0, seconds),
      Change(p_frame, Engine::AnimatedPropertyKind::LocalScale, kClosedScale, seconds)};
  machine->AddState("Open").motion = {Change(p_window, Engine::AnimatedPropertyKind::Active, 1, 0),
                                      Change(p_window, Engine::AnimatedPropertyKind::Alpha, 1, seconds),
                                      Change(p_frame, Engine::AnimatedPropertyKind::LocalScale, 1, seconds)};
  machine->AddTransition("Closed", "Open", {{Engine::AnimatorConditionMode::If, Haldor::UI::Popup::kIsOpenParameter}});
  machine->AddTransition("Open", "Closed",
                         {{Engine::AnimatorConditionMode::IfNot, Haldor::UI::Popup::kIsOpenParameter}});
  return machine;
}

}  // namespace

Haldor::Error::ErrorPopup* BuildErrorPopup(Engine::RectTransform* p_parent, ErrorType p_type) {
  const ErrorContent& content = ContentOf(p_type);
  const std::string name = std::string("ErrorPopup_") + content.name;
  // The holder stays active (its state machine runs there); the window under it shows and hides.
  Engine::RectTransform* holder = Engine::CreateStretched(name, p_parent);
  Ui::PopupParts window = Ui::Popup(holder, "Window", content.icon, content.title, content.content, kOkTerm);
  window.icon->color(Theme::kBad);
  // The error popup writes its title and body itself (the Steam body too): their own terms would
  // put the console body back whenever the window shows.
  Ui::TermOf(window.title)->SetTerm("");
  Ui::TermOf(window.body)->SetTerm("");
  // It starts as the closed state leaves it.
  window.root->SetActive(false);
  window.group->alpha(0);

  auto* popup = window.ok->gameObject()->AddComponent<Haldor::UI::Popup>();
  popup->Title.Text_Target = window.title;
  popup->Content.Text_Target = window.body;
  popup->Icon.Image = window.icon;
  auto* animator = holder->gameObject()->AddComponent<Engine::Animator>();
  Engine::RectTransform* frame = window.card->parentRect();
  frame->localScale({kClosedScale, kClosedScale, kClosedScale});
  animator->runtimeAnimatorController(OpenCloseMachine(name + " machine", window.root, frame->gameObject()));
  popup->OpenAnimator = animator;

  auto* error = holder->gameObject()->AddComponent<Haldor::Error::ErrorPopup>();
  error->Type = p_type;
  error->Popup = popup;
  error->Title.mTerm = content.title;
  error->Content.mTerm = content.content;
  error->ContentSteam.mTerm = content.contentSteam;
  if (p_type == ErrorType::NoMicrophoneAuthorization) {
    error->TitleNoDevice.mTerm = "ERROR_NO_MICROPHONE_DEVICE_TITLE";
    error->ContentNoDevice.mTerm = "ERROR_NO_MICROPHONE_DEVICE_CONTENT";
  }
  error->Icon = Theme::IconSprite(content.icon);
  if (content.settings) {
    // Above OK, as the secondary action: the popup shows it only where the settings can open.
    Engine::Button* settings = Ui::SecondaryButton(window.card, "SettingsButton", kOpenSettingsTerm);
    settings->transform()->SetSiblingIndex(window.ok->transform()->GetSiblingIndex());
    settings->gameObject()->SetActive(false);
    error->Settings = content.settings;
    error->SettingsButton = settings;
  }
  return error;
}

Haldor::Error::ErrorManager* BuildErrorPopups() {
  Engine::Canvas* canvas = Ui::FittedCanvas("ErrorManager", kErrorPopupsSortingOrder);
  auto* manager = canvas->gameObject()->AddComponent<Haldor::Error::ErrorManager>();
  for (const ErrorContent& content : kErrors) BuildErrorPopup(canvas->rectTransform(), content.type);
  Engine::GameObject::Create("NetworkChecker")->AddComponent<NetworkChecker>();
  return manager;
}

}  // namespace Scenes
