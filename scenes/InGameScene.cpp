// The in-game microphone screen: the player label very large in the player colour inside a ring
// that fills with the voice, the microphone state as icon and word, the signal bars, and the
// slide-to-disconnect control at the bottom. Before an assignment the ring holds "Waiting for
// the game…" with a pulsing dot. Everything it shows is driven by the controller through the
// display's linkables and the state machines' parameters.
#include <string>

#include "binding/variables/Variables.h"
#include "platform/animation/Animator.h"
#include "platform/engine/DataAsset.h"
#include "platform/localization/Localize.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiObjects.h"
#include "scenes/AppScenes.h"
#include "scenes/InGameSceneParts.h"
#include "screens/InGameController.h"
#include "screens/UnlockSliderHandler.h"
#include "widgets/SmoothFloat.h"

namespace Scenes {
namespace {

using Engine::RectTransform;
using Engine::Vector2;

// The house style until the shared theme is in: reference 1080 × 1920.
constexpr float kWidth = 1080;
constexpr float kMargin = 48;
constexpr float kContent = kWidth - 2 * kMargin;
constexpr Engine::Color kBackground = Engine::Color::FromRgb(0x0F1226);
constexpr Engine::Color kSurface = Engine::Color::FromRgb(0x262B4D);
constexpr Engine::Color kAccent = Engine::Color::FromRgb(0xFF3D7F);
constexpr Engine::Color kText = Engine::Color::FromRgb(0xFFFFFF);
constexpr Engine::Color kSecondary = Engine::Color::FromRgb(0xB8BCD9);
constexpr Engine::Color kGood = Engine::Color::FromRgb(0x3DDC84);
constexpr Engine::Color kWarn = Engine::Color::FromRgb(0xFFB020);
constexpr int kBody = 44;
constexpr int kCaption = 34;
constexpr int kPlayerLabel = 200;

// Anchored at the top centre, p_top units below the top edge.
RectTransform* TopCentred(const std::string& p_name, RectTransform* p_parent, float p_top, Vector2 p_size) {
  RectTransform* rect = Engine::CreateUiObject(p_name, p_parent);
  rect->anchorMin({0.5f, 1});
  rect->anchorMax({0.5f, 1});
  rect->pivot({0.5f, 1});
  rect->anchoredPosition({0, -p_top});
  rect->sizeDelta(p_size);
  return rect;
}

RectTransform* Centred(const std::string& p_name, RectTransform* p_parent, Vector2 p_offset, Vector2 p_size) {
  RectTransform* rect = Engine::CreateUiObject(p_name, p_parent);
  rect->anchorMin({0.5f, 0.5f});
  rect->anchorMax({0.5f, 0.5f});
  rect->anchoredPosition(p_offset);
  rect->sizeDelta(p_size);
  return rect;
}

Engine::Image* AddImage(RectTransform* p_rect, const Engine::Color& p_color, Engine::Sprite* p_sprite = nullptr) {
  auto* image = p_rect->gameObject()->AddComponent<Engine::Image>();
  image->color(p_color);
  image->sprite(p_sprite);
  image->raycastTarget(false);
  return image;
}

Engine::Text* AddText(RectTransform* p_rect, int p_size, const Engine::Color& p_color, bool p_bold = false) {
  auto* text = p_rect->gameObject()->AddComponent<Engine::Text>();
  text->fontSize(p_size);
  text->fontStyle(p_bold ? Engine::FontStyle::Bold : Engine::FontStyle::Normal);
  text->alignment(Engine::TextAnchor::MiddleCenter);
  text->color(p_color);
  text->raycastTarget(false);
  return text;
}

Engine::Text* AddTerm(RectTransform* p_rect, const std::string& p_term, int p_size, const Engine::Color& p_color,
                      bool p_bold = false) {
  Engine::Text* text = AddText(p_rect, p_size, p_color, p_bold);
  p_rect->gameObject()->AddComponent<Localization::Localize>()->SetTerm(p_term);
  return text;
}

Engine::GameObject* Group(RectTransform* p_rect) {
  p_rect->gameObject()->AddComponent<Engine::CanvasGroup>();
  return p_rect->gameObject();
}

Engine::Animator* AddAnimator(Engine::GameObject* p_object, Engine::AnimatorController* p_controller) {
  auto* animator = p_object->AddComponent<Engine::Animator>();
  animator->runtimeAnimatorController(p_controller);
  return animator;
}

struct Ring {
  Engine::Image* track = nullptr;
  Engine::Image* fill = nullptr;
  Engine::GameObject* glow = nullptr;
  RectTransform* centre = nullptr;
};

// The level ring: a faint track, the fill that follows the voice, a glow that breathes with it.
Ring BuildRing(RectTransform* p_root) {
  constexpr float kDiameter = 760;
  RectTransform* area = TopCentred("Ring", p_root, 330, {kDiameter, kDiameter});
  Ring ring;
  ring.glow = Centred("Glow", area, {}, {kDiameter + 80, kDiameter + 80})->gameObject();
  AddImage(ring.glow->GetComponent<RectTransform>(), Engine::Color::white().WithAlpha(0), InGame::RoundSprite(1.0f));
  ring.track = AddImage(Centred("Track", area, {}, {kDiameter, kDiameter}), Engine::Color::white().WithAlpha(0.18f),
                        InGame::RoundSprite(0.09f));
  ring.fill = AddImage(Centred("Level", area, {}, {kDiameter, kDiameter}), Engine::Color::white(),
                       InGame::RoundSprite(0.09f));
  ring.fill->type(Engine::Image::Type::Filled);
  ring.fill->fillMethod(Engine::Image::FillMethod::Radial360);
  ring.fill->fillOrigin(static_cast<int>(Engine::Image::Origin360::Top));
  ring.fill->fillClockwise(true);
  ring.fill->fillAmount(0);
  ring.centre = area;
  return ring;
}

// Icon and word of one microphone state, centred under the ring.
Engine::GameObject* MicState(RectTransform* p_root, const std::string& p_name, const std::string& p_term,
                             const Engine::Color& p_color, float p_thickness) {
  RectTransform* rect = TopCentred(p_name, p_root, 1150, {kContent, 230});
  Engine::GameObject* group = Group(rect);
  AddImage(TopCentred("Icon", rect, 0, {120, 120}), p_color, InGame::RoundSprite(p_thickness));
  AddTerm(TopCentred("Word", rect, 140, {kContent, 80}), p_term, kBody, p_color, true);
  return group;
}

}  // namespace

void BuildInGameScene(Engine::Scene& p_scene) {
  (void)p_scene;
  Engine::Canvas* canvas = Engine::CreateCanvas("InGameCanvas");
  RectTransform* root = canvas->rectTransform();
  AddImage(Engine::CreateStretched("Background", root), kBackground);

  // Signal bars, top right: the link-health checker writes "Quality".
  RectTransform* signal = Engine::CreateUiObject("Signal", root);
  signal->anchorMin({1, 1});
  signal->anchorMax({1, 1});
  signal->pivot({1, 1});
  signal->anchoredPosition({-kMargin, -120});
  signal->sizeDelta({112, 96});
  std::vector<Engine::Image*> bars;
  for (int bar = 0; bar < 3; ++bar) {
    const float height = 40.0f + 28.0f * static_cast<float>(bar);
    RectTransform* rect = Engine::CreateUiObject("Bar" + std::to_string(bar + 1), signal);
    rect->anchorMin({0, 0});
    rect->anchorMax({0, 0});
    rect->pivot({0, 0});
    rect->anchoredPosition({static_cast<float>(bar) * 40.0f, 0});
    rect->sizeDelta({28, height});
    bars.push_back(AddImage(rect, kGood));
  }
  AddAnimator(signal->gameObject(), InGame::SignalController(bars));

  // The ring with the label or the waiting text inside.
  const Ring ring = BuildRing(root);
  RectTransform* player = Centred("Player", ring.centre, {}, {600, 420});
  Engine::GameObject* playerGroup = Group(player);
  AddTerm(TopCentred("YouAre", player, 40, {600, 60}), "INGAME_YOU_ARE", kCaption, kSecondary);
  Engine::Text* label = AddText(Centred("Label", player, {0, -20}, {600, 260}), kPlayerLabel, kText, true);
  label->resizeTextForBestFit(true);
  label->resizeTextMinSize(72);
  label->resizeTextMaxSize(kPlayerLabel);
  label->horizontalOverflow(Engine::HorizontalWrapMode::Wrap);

  RectTransform* waiting = Centred("Waiting", ring.centre, {}, {560, 300});
  Engine::GameObject* waitingGroup = Group(waiting);
  AddTerm(TopCentred("Text", waiting, 40, {560, 150}), "INGAME_WAITING", kBody, kText, true);
  RectTransform* dot = TopCentred("Dot", waiting, 220, {36, 36});
  AddImage(dot, kAccent, InGame::RoundSprite(1.0f));
  AddAnimator(dot->gameObject(), InGame::PulseController(dot->gameObject()));

  // The microphone state, one group per state; the assign animator shows one at a time.
  InGame::AssignTargets targets;
  targets.waiting = waitingGroup;
  targets.player = playerGroup;
  targets.micOff = MicState(root, "MicOff", "INGAME_MIC_OFF", kSecondary, 0.22f);
  targets.micOn = MicState(root, "MicOn", "INGAME_MIC_ON", kGood, 1.0f);
  targets.paused = MicState(root, "Paused", "INGAME_MIC_PAUSED", kWarn, 0.22f);
  AddTerm(TopCentred("Hint", root, 1400, {kContent - 96, 180}), "INGAME_HINT", kCaption, kSecondary);

  // Slide to disconnect.
  RectTransform* sliderRect = Engine::CreateUiObject("Disconnect", root);
  sliderRect->anchorMin({0.5f, 0});
  sliderRect->anchorMax({0.5f, 0});
  sliderRect->pivot({0.5f, 0});
  sliderRect->anchoredPosition({0, 96});
  sliderRect->sizeDelta({kContent, 160});
  Engine::Image* track = AddImage(sliderRect, kSurface);
  track->raycastTarget(true);
  RectTransform* fillArea = Engine::CreateStretched("Fill Area", sliderRect, {8, 8});
  RectTransform* fill = Engine::CreateStretched("Fill", fillArea);
  AddImage(fill, kAccent.WithAlpha(0.6f));
  AddTerm(Engine::CreateStretched("Label", sliderRect, {184, 0}), "INGAME_SLIDE_TO_DISCONNECT", kBody, kText, true);
  RectTransform* handleArea = Engine::CreateStretched("Handle Area", sliderRect, {80, 8});
  RectTransform* handle = Engine::CreateUiObject("Handle", handleArea);
  handle->anchorMin({0, 0});
  handle->anchorMax({0, 1});
  handle->sizeDelta({144, 0});
  AddImage(handle, kText, InGame::RoundSprite(1.0f));
  auto* slider = sliderRect->gameObject()->AddComponent<Engine::Slider>();
  slider->fillRect(fill);
  slider->handleRect(handle);
  auto* unlock = sliderRect->gameObject()->AddComponent<UnlockSliderHandler>();
  unlock->MinValidateValue = 0.1f;
  unlock->PullBackDuration = 0.35f;

  // The state machines and the level's smoothing, then the controller: when it wakes, the
  // state machines it writes already run.
  Engine::Animator* assign = AddAnimator(Engine::GameObject::Create("AssignStates"), InGame::AssignController(targets));
  Engine::Animator* feedback = AddAnimator(ring.glow, InGame::FeedbackController(ring.glow));
  auto* smooth = ring.centre->gameObject()->AddComponent<SmoothFloat>();
  smooth->SmoothTime = Haldor::DataAssets::Variables::FloatReference(0.08f);
  smooth->MaxSpeed = Haldor::DataAssets::Variables::FloatReference(12.0f);
  smooth->smoothedValue.links = {ring.fill};
  auto* playerInt = Engine::Assets::Find<Haldor::DataAssets::Variables::IntVariable>("InGamePlayerInt");
  if (playerInt == nullptr) playerInt = Engine::Assets::Create<Haldor::DataAssets::Variables::IntVariable>("InGamePlayerInt");

  auto* controller = Engine::GameObject::Create("InGameController")->AddComponent<InGameController>();
  unlock->OnValidate.AddListener([controller] { controller->Disconnect(); });
  MicrophoneUI& ui = controller->microUI;
  ui.PlayerNum = label;
  ui.AssignAnimator = assign;
  ui.FeedbackAnimator = feedback;
  ui.PlayerColorLinks.links = {label, ring.fill, ring.glow->GetComponent<Engine::Image>()};
  ui._FeedbackThreshold.links = {smooth};
  ui.PlayerInt.links = {playerInt};
}

}  // namespace Scenes
