// The connection screen (Steam): the console's picture and what the screen is for, the status
// line with the waiting dots while searching or connecting, one row per host found, an empty
// state that says what to check (or that this build cannot search), and the action button at
// the bottom. The state machine on the screen's root turns the parts on and off.
#include <string>

#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/AppScenes.h"
#include "scenes/HostRow.h"
#include "scenes/UiBuilders.h"
#include "scenes/UiMotion.h"
#include "screens/ConnectionController.h"

namespace Scenes {

namespace {

using Engine::AnimatedPropertyKind;
using Engine::AnimatorConditionMode;
using Engine::AnimatorControllerParameterType;
using Engine::RectTransform;

// The objects the state machine switches and fades. BuildConnectionScene must fill in all three
// before it calls StateMachine, which copies the pointers into the states' property changes.
struct Parts {
  Engine::GameObject* status = nullptr;
  Engine::GameObject* hosts = nullptr;
  Engine::GameObject* empty = nullptr;
};

Engine::PropertyChange Change(Engine::GameObject* p_target, AnimatedPropertyKind p_kind, float p_value) {
  Engine::PropertyChange change;
  change.property = {p_target, p_kind};
  change.value = {p_value};
  // Active is a plain on or off with nothing between, so it changes at once; the alpha changes
  // take the theme's time and show as a fade.
  change.duration = p_kind == AnimatedPropertyKind::Active ? 0 : Theme::kStateChangeSeconds;
  return change;
}

// "Searching" and "Connecting" show the status line with its dots; otherwise the list, or the
// empty state when no host is listed. While connecting the controller marks the tapped row and
// dims the others.
Engine::AnimatorController* StateMachine(const Parts& p_parts) {
  auto* machine = Engine::Assets::Create<Engine::AnimatorController>("ConnectionState");
  for (const char* parameter : {"hasConsole", "Searching", "Connecting"}) {
    machine->AddParameter(parameter, AnimatorControllerParameterType::Bool);
  }
  auto state = [&](const char* p_name, bool p_status, bool p_empty, float p_listAlpha) {
    machine->AddState(p_name).motion = {Change(p_parts.status, AnimatedPropertyKind::Active, p_status ? 1.0f : 0.0f),
                                        Change(p_parts.empty, AnimatedPropertyKind::Active, p_empty ? 1.0f : 0.0f),
                                        Change(p_parts.empty, AnimatedPropertyKind::Alpha, p_empty ? 1.0f : 0.0f),
                                        Change(p_parts.hosts, AnimatedPropertyKind::Alpha, p_listAlpha)};
  };
  state("Empty", false, true, 1);
  state("Listed", false, false, 1);
  state("Searching", true, false, 1);
  state("Connecting", true, false, 1);
  machine->defaultState = "Empty";
  using Condition = Engine::AnimatorCondition;
  const Condition searching{AnimatorConditionMode::If, "Searching"},
      notSearching{AnimatorConditionMode::IfNot, "Searching"};
  const Condition connecting{AnimatorConditionMode::If, "Connecting"},
      notConnecting{AnimatorConditionMode::IfNot, "Connecting"};
  const Condition listed{AnimatorConditionMode::If, "hasConsole"},
      notListed{AnimatorConditionMode::IfNot, "hasConsole"};
  machine->AddTransition("", "Connecting", {connecting});
  machine->AddTransition("", "Searching", {searching, notConnecting});
  machine->AddTransition("", "Listed", {listed, notSearching, notConnecting});
  machine->AddTransition("", "Empty", {notListed, notSearching, notConnecting});
  return machine;
}

}  // namespace

void BuildConnectionScene(Engine::Scene& /*p_scene*/) {
  Ui::ScreenParts screen = Ui::Screen("ConnectionCanvas");
  auto* controller = screen.root->gameObject()->AddComponent<ConnectionController>();
  Ui::TopBarParts bar = Ui::TopBar(screen);
  bar.back->onClick().AddListener({controller, &ConnectionController::Exit});
  bar.help->onClick().AddListener({controller, &ConnectionController::Tuto});

  RectTransform* content = screen.content;
  Ui::ConsoleBadge(content, "Console", Console::Steam);
  Ui::Title(content, "CONN_TITLE");
  Engine::Text* subtitle = Ui::Caption(content, "CONN_SUBTITLE", "Subtitle");
  Ui::Spacer(content, Theme::kSectionGap - Theme::kTargetGap);

  Parts parts;
  RectTransform* status = Ui::Column("Status", content, Theme::kTargetGap);
  Ui::Spinner(status, "SearchingDots");
  Engine::Text* searchText = Ui::TermText(status, "SearchText", "Connexion_Seek", Theme::kProgressText);
  parts.status = status->gameObject();

  // The list takes the room left above the action button and scrolls when the hosts need more.
  // The empty state is its first row.
  RectTransform* viewport = Ui::Node("HostList", content);
  Ui::Flexible(viewport, 1);
  viewport->gameObject()->AddComponent<Engine::RectMask2D>();
  viewport->gameObject()->AddComponent<Engine::Image>()->color(Engine::Color::clear());  // takes the drags
  RectTransform* hosts = Ui::Column("Hosts", viewport, Theme::kTargetGap);
  hosts->anchorMin({0, 1});
  hosts->anchorMax({1, 1});
  hosts->pivot({0.5f, 1});
  hosts->offsetMin({0, 0});
  hosts->offsetMax({0, 0});
  hosts->gameObject()->AddComponent<Engine::ContentSizeFitter>()->verticalFit(
      Engine::ContentSizeFitter::FitMode::PreferredSize);
  hosts->gameObject()->AddComponent<Engine::CanvasGroup>();
  auto* scroll = viewport->gameObject()->AddComponent<Engine::ScrollRect>();
  scroll->content(hosts);
  scroll->horizontal(false);
  scroll->movementType(Engine::ScrollRect::MovementType::Clamped);
  parts.hosts = hosts->gameObject();

  RectTransform* empty = Ui::Card(hosts, "EmptyState");
  empty->gameObject()->AddComponent<Engine::CanvasGroup>();
  Engine::Image* emptyIcon = Ui::Icon(empty, "Icon", Theme::kIconWifi, Theme::kIconSize, Theme::kWarn);
  Engine::Text* emptyTitle =
      Ui::TermText(empty, "EmptyTitle", ConnectionController::EmptyTitleTerm, Theme::kHeadingText);
  Engine::Text* emptyHint = Ui::TermText(empty, "EmptyHint", ConnectionController::EmptyHintTerm, Theme::kSupportText);
  parts.empty = empty->gameObject();

  Engine::Button* action = Ui::PrimaryButton(content, "ActionButton", "Connexion_Retry");
  auto* actionParts = action->gameObject()->AddComponent<ButtonController>();
  actionParts->button = action;
  actionParts->image = action->gameObject()->GetComponent<Engine::Image>();
  actionParts->title = action->transform()->Find("Label")->gameObject()->GetComponent<Engine::Text>();

  auto* animator = screen.root->gameObject()->AddComponent<Engine::Animator>();
  animator->runtimeAnimatorController(StateMachine(parts));

  controller->buttons.buttonTemplate = Engine::Assets::Create<Engine::ObjectTemplate>(
      "HostButton", [](Engine::Transform* p_parent) { return HostRow(p_parent, "HostButton"); });
  controller->buttons.buttonLayout = hosts->transform();
  controller->buttons.buttonDiscover = actionParts;
  // Searching is the screen's main action; cancelling a connection under way is not.
  controller->buttons.primaryLook = {Theme::RoundedSprite(), Theme::kAccentForText};
  controller->buttons.secondaryLook = {Theme::OutlineSprite(), Theme::kSecondaryOutline};
  controller->buttons.dimmedAlpha = Theme::kDisabledAlpha;
  controller->animators.ConnectionStateAnimator = animator;
  controller->texts.SearchText = searchText;
  controller->texts.EmptyTitle = emptyTitle;
  controller->texts.EmptyHint = emptyHint;
  controller->texts.EmptyIcon = emptyIcon->gameObject();
  controller->texts.Subtitle = subtitle->gameObject();
}

}  // namespace Scenes
