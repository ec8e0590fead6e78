// The in-game microphone screen: the player label very large in the player colour inside a ring
// that fills with the voice, the microphone state as icon and word, the signal bars, and the
// slide-to-disconnect control at the bottom. Before an assignment the ring holds "Waiting for
// the game…" with the waiting dots. What it shows is driven by the controller through the
// display's linkables, the colour applicator and the state machines' parameters.
#include <string>

#include "binding/operators/AnimatorSetters.h"
#include "binding/variables/Variables.h"
#include "link/LatencyChecker.h"
#include "platform/animation/Animator.h"
#include "platform/engine/DataAsset.h"
#include "platform/ui/Slider.h"
#include "scenes/AppScenes.h"
#include "scenes/InGameSceneParts.h"
#include "scenes/ReadableLabel.h"
#include "scenes/Theme.h"
#include "scenes/UiBuilders.h"
#include "scenes/UiMotion.h"
#include "screens/InGameController.h"
#include "screens/UnlockSliderHandler.h"
#include "widgets/ColorSetter.h"
#include "widgets/SmoothFloat.h"

namespace Scenes {
namespace {

using Engine::RectTransform;
using Engine::Vector2;
namespace T = Theme;

// The screen's own geometry, in the theme's units: a ring as wide as the content less two
// touch targets, the state under it, the hint, and the slider a margin above the bottom edge.
constexpr float kRingTop = T::kContentTop + T::kSectionGap;
constexpr float kRingDiameter = T::kContentWidth - 2 * T::kTouchTarget + T::kSectionGap;
constexpr float kRingBand = 0.09f;  // of the radius
constexpr float kGlowSpread = T::kSectionGap;
constexpr float kStateTop = kRingTop + kRingDiameter + T::kSectionGap + T::kTargetGap;
constexpr float kStateHeight = T::kStateIconSize + T::kTargetGap / 2 + T::kHeadingText.LinesHeight(1) * 1.25f;
constexpr float kHintHeight = T::kCaptionText.LinesHeight(3) + T::kTargetGap;
constexpr float kSliderHeight = T::kButtonHeight;
constexpr float kSliderBottom = 2 * T::kMargin;
constexpr float kHandleInset = 8;                              // the handle's gap to the track's edge
constexpr float kInsideRing = kRingDiameter * 0.8f;            // the width a text may take inside the ring
constexpr float kWaitingWidth = kRingDiameter * 0.72f;         // narrower: two lines sit where the ring is widest
constexpr float kTrackAlpha = 0.2f;                            // the ring's track: the player colour, faint
constexpr float kValidateMargin = 0.1f;                        // let go this close to the end, it disconnects
constexpr float kLevelSmoothing = T::kStateChangeSeconds / 2;  // seconds
constexpr float kLevelMaxSpeed = 2 / T::kStateChangeSeconds;   // of the ring, per second
constexpr float kLabelMinSize = T::kTitleSize;
constexpr float kLabelLineHeight = T::kPlayerLabelText.LinesHeight(1);
// The latency of the link's pings graded into the bars: a round trip to the pairing service
// crosses the internet, so the bars warn from 150 ms and turn bad from 400 ms.
constexpr float kLatencyWarning = 0.15f;
constexpr float kLatencyError = 0.4f;

// A fixed size, its top p_top below the parent's top edge, centred across.
RectTransform* TopCentred(const std::string& p_name, RectTransform* p_parent, float p_top, Vector2 p_size) {
  RectTransform* rect = Ui::Node(p_name, p_parent);
  rect->anchorMin({0.5f, 1});
  rect->anchorMax({0.5f, 1});
  rect->pivot({0.5f, 1});
  rect->anchoredPosition({0, -p_top});
  rect->sizeDelta(p_size);
  return rect;
}

Engine::Image* Picture(RectTransform* p_rect, Engine::Sprite* p_sprite, const Engine::Color& p_color) {
  auto* image = p_rect->gameObject()->AddComponent<Engine::Image>();
  image->sprite(p_sprite);
  image->color(p_color);
  image->raycastTarget(false);
  return image;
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

// The signal bars at the right of the top bar, one picture per quality, graded by the link
// health checker through "Quality".
void BuildSignal(const Ui::ScreenParts& p_screen) {
  RectTransform* signal = Ui::Node("Signal", p_screen.topBar);
  signal->anchorMin({1, 0.5f});
  signal->anchorMax({1, 0.5f});
  signal->pivot({1, 0.5f});
  signal->sizeDelta({T::kTouchTarget, T::kTouchTarget});
  InGame::SignalTargets bars;
  bars.good = Ui::Icon(signal, "Good", T::kIconSignal3, T::kIconSize, T::kGood)->gameObject();
  bars.low = Ui::Icon(signal, "Low", T::kIconSignal2, T::kIconSize, T::kWarn)->gameObject();
  bars.bad = Ui::Icon(signal, "Bad", T::kIconSignal1, T::kIconSize, T::kBad)->gameObject();
  auto* checker = signal->gameObject()->AddComponent<LatencyChecker>();
  checker->animator = AddAnimator(signal->gameObject(), InGame::SignalController(bars));
  checker->highLatencyWarning = kLatencyWarning;
  checker->highLatencyError = kLatencyError;
}

struct Ring {
  RectTransform* area = nullptr;
  Engine::Image* track = nullptr;
  Engine::Image* fill = nullptr;
  Engine::Image* glow = nullptr;
};

// The level ring: a faint track, the fill that follows the voice, a glow that breathes with it.
Ring BuildRing(RectTransform* p_root) {
  Ring ring;
  ring.area = TopCentred("Ring", p_root, kRingTop, {kRingDiameter, kRingDiameter});
  const float glow = kRingDiameter + 2 * kGlowSpread;
  ring.glow = Picture(Ui::Centred("Glow", ring.area, {glow, glow}), InGame::RoundSprite(1.0f),
                      T::kPlayerUnassigned.WithAlpha(0));
  ring.track = Picture(Ui::Centred("Track", ring.area, {kRingDiameter, kRingDiameter}), InGame::RoundSprite(kRingBand),
                       T::kPlayerUnassigned.WithAlpha(kTrackAlpha));
  ring.fill = Picture(Ui::Centred("Level", ring.area, {kRingDiameter, kRingDiameter}), InGame::RoundSprite(kRingBand),
                      T::kPlayerUnassigned);
  ring.fill->type(Engine::Image::Type::Filled);
  ring.fill->fillMethod(Engine::Image::FillMethod::Radial360);
  ring.fill->fillOrigin(static_cast<int>(Engine::Image::Origin360::Top));
  ring.fill->fillClockwise(true);
  ring.fill->fillAmount(0);
  return ring;
}

// Icon, word and what to do of one microphone state, under the ring.
Engine::GameObject* MicState(RectTransform* p_root, const std::string& p_name, const std::string& p_term,
                             const std::string& p_icon, const Engine::Color& p_color, const std::string& p_hint) {
  RectTransform* rect = Ui::InColumn(Ui::AtTop(p_name, p_root, kStateTop, kStateHeight, T::kMargin));
  Engine::GameObject* group = Group(rect);
  RectTransform* hint = Ui::AtTop("Hint", rect, kStateHeight + T::kTargetGap, kHintHeight, T::kTouchTarget / 2);
  Ui::Stretch(Ui::Caption(hint, p_hint, "Text")->rectTransform());
  Engine::Image* icon = Ui::Icon(rect, "Icon", p_icon, T::kStateIconSize, p_color);
  icon->rectTransform()->anchorMin({0.5f, 1});
  icon->rectTransform()->anchorMax({0.5f, 1});
  icon->rectTransform()->pivot({0.5f, 1});
  icon->rectTransform()->anchoredPosition({0, 0});
  Engine::Text* word = Ui::TermText(rect, "Word", p_term, T::kHeadingText.Coloured(p_color));
  Ui::Stretch(word->rectTransform());
  word->rectTransform()->offsetMax({0, -(T::kStateIconSize + T::kTargetGap / 2)});
  return group;
}

// Slide to disconnect: a track with the word, the accent fill behind a round handle.
UnlockSliderHandler* BuildSlider(RectTransform* p_root) {
  RectTransform* rect = Ui::InColumn(Ui::AtBottom("Disconnect", p_root, kSliderBottom, kSliderHeight, T::kMargin));
  Engine::Image* track = Ui::Rounded(rect, T::kSurface);
  track->raycastTarget(true);
  const float handle = kSliderHeight - 2 * kHandleInset;
  const Vector2 areaInset{kHandleInset + handle / 2, kHandleInset};
  RectTransform* fill = Ui::Stretch(Ui::Node("Fill", Ui::Stretch(Ui::Node("Fill Area", rect), areaInset)));
  Ui::Rounded(fill, T::kAccent)->raycastTarget(false);
  Engine::Text* label = Ui::TermText(rect, "SlideWord", "INGAME_SLIDE_TO_DISCONNECT", T::kLabelText);
  Ui::Stretch(label->rectTransform(), {handle + 2 * kHandleInset + T::kTargetGap, 0});
  RectTransform* knob = Ui::Node("Handle", Ui::Stretch(Ui::Node("Handle Area", rect), areaInset));
  knob->anchorMin({0, 0});
  knob->anchorMax({0, 1});
  knob->sizeDelta({handle, 0});  // square: the area is the track less the inset
  Picture(knob, T::DiscSprite(), T::kText);
  Picture(Ui::Centred("Arrow", knob, {T::kIconSize * 0.75f, T::kIconSize * 0.75f}), InGame::ChevronSprite(),
          T::kAccent);
  auto* slider = rect->gameObject()->AddComponent<Engine::Slider>();
  slider->fillRect(fill);
  slider->handleRect(knob);
  auto* handler = rect->gameObject()->AddComponent<UnlockSliderHandler>();
  handler->MinValidateValue = kValidateMargin;
  handler->PullBackDuration = T::kStateChangeSeconds * 2;

  // The slider's value, through a variable and an animator setter, fades the word out.
  using Haldor::DataAssets::Variables::FloatReference;
  using Haldor::DataAssets::Variables::FloatVariable;
  auto* travelled = Engine::Assets::Find<FloatVariable>("InGameSlideValue");
  if (travelled == nullptr) travelled = Engine::Assets::Create<FloatVariable>("InGameSlideValue");
  travelled->Value(0.0f);
  auto* fade = label->gameObject()->AddComponent<Haldor::AnimatorFloatSetter>();
  fade->ParameterName = Haldor::DataAssets::Variables::StringReference(std::string("Slide"));
  fade->ParameterValue = FloatReference(travelled);
  fade->Animator(AddAnimator(label->gameObject(), InGame::SlideController(label->gameObject())));
  slider->onValueChanged().AddListener([travelled = Engine::Ref<FloatVariable>(travelled),
                                        setter = Engine::Ref<Haldor::AnimatorFloatSetter>(fade)](float p_value) {
    if (FloatVariable* variable = travelled.Get()) variable->Value(p_value);
    if (Haldor::AnimatorFloatSetter* writer = setter.Get()) writer->UpdateVariables();
  });
  return handler;
}

}  // namespace

void BuildInGameScene(Engine::Scene& p_scene) {
  (void)p_scene;
  const Ui::ScreenParts screen = Ui::Screen("InGameCanvas");
  RectTransform* root = screen.root;
  BuildSignal(screen);

  // The ring with the label or the waiting text inside.
  const Ring ring = BuildRing(root);
  // The caption over the label, the pair centred in the ring. The label is one line high at the
  // full size: one that is too wide shrinks on one line first, and wraps only at the smallest size.
  constexpr float kCaptionHeight = T::kCaptionText.LinesHeight(1) * 1.6f;
  RectTransform* player =
      Ui::Centred("Player", ring.area, {kInsideRing, kCaptionHeight + kLabelLineHeight}, {0, kCaptionHeight / 2});
  Engine::GameObject* playerGroup = Group(player);
  Engine::Text* youAre = Ui::Caption(player, "INGAME_YOU_ARE", "YouAre");
  Ui::Stretch(youAre->rectTransform());
  youAre->rectTransform()->offsetMin({0, kLabelLineHeight});
  Engine::Text* label = Ui::PlainText(player, "Label", "", T::kPlayerLabelText);
  Ui::Stretch(label->rectTransform());
  label->rectTransform()->offsetMax({0, -kCaptionHeight});
  label->resizeTextForBestFit(true);
  label->resizeTextMinSize(static_cast<int>(kLabelMinSize));
  label->resizeTextMaxSize(T::kPlayerLabelSize);
  // The label takes the player colour, lightened or darkened until it reads over the glow of the
  // same colour at its strongest (the ring keeps the colour as it came).
  auto* readable = label->gameObject()->AddComponent<ReadableLabel>();
  readable->background = T::kBackgroundBottom;
  readable->tintShare = InGame::kGlowStrongest;
  readable->floor = T::kTextContrast;

  RectTransform* waiting = Ui::Centred("Waiting", ring.area, {kWaitingWidth, kRingDiameter / 2});
  Engine::GameObject* waitingGroup = Group(waiting);
  Engine::Text* waitingText = Ui::TermText(waiting, "Text", "INGAME_WAITING", T::kLabelText);
  Ui::Stretch(waitingText->rectTransform());
  waitingText->rectTransform()->offsetMin({0, T::kTouchTarget});
  auto* dots = Ui::Spinner(waiting)->gameObject()->GetComponent<RectTransform>();
  dots->anchorMin({0.5f, 0});
  dots->anchorMax({0.5f, 0});
  dots->pivot({0.5f, 0});
  dots->anchoredPosition({0, T::kTargetGap});

  // The microphone state, one group per state; the assign state machine shows one at a time.
  InGame::AssignTargets targets;
  targets.waiting = waitingGroup;
  targets.player = playerGroup;
  targets.micOff = MicState(root, "MicOff", "INGAME_MIC_OFF", T::kIconMicOff, T::kTextSecondary, "INGAME_HINT");
  targets.micOn = MicState(root, "MicOn", "INGAME_MIC_ON", T::kIconMicOn, T::kGood, "INGAME_HINT_ON");
  targets.paused = MicState(root, "Paused", "INGAME_MIC_PAUSED", T::kIconMicOff, T::kWarn, "INGAME_HINT_PAUSED");

  UnlockSliderHandler* unlock = BuildSlider(root);

  // The state machines, the colour applicator and the level's smoothing, then the controller:
  // when it wakes, what it writes already runs.
  Engine::Animator* assign =
      AddAnimator(Ui::Node("AssignStates", root)->gameObject(), InGame::AssignController(targets));
  Engine::Animator* feedback =
      AddAnimator(ring.glow->gameObject(), InGame::FeedbackController(ring.glow->gameObject()));
  auto* colour = ring.area->gameObject()->AddComponent<Haldor::UI::ColorSetter>();
  colour->ColorTexts = {label};
  colour->ColorImage = {ring.track, ring.fill, ring.glow};
  auto* smooth = ring.area->gameObject()->AddComponent<SmoothFloat>();
  smooth->SmoothTime = Haldor::DataAssets::Variables::FloatReference(kLevelSmoothing);
  smooth->MaxSpeed = Haldor::DataAssets::Variables::FloatReference(kLevelMaxSpeed);
  smooth->smoothedValue.links = {ring.fill};
  auto* playerInt = Engine::Assets::Find<Haldor::DataAssets::Variables::IntVariable>("InGamePlayerInt");
  if (playerInt == nullptr)
    playerInt = Engine::Assets::Create<Haldor::DataAssets::Variables::IntVariable>("InGamePlayerInt");

  auto* controller = Ui::Node("InGameController", root)->gameObject()->AddComponent<InGameController>();
  unlock->OnValidate.AddListener([controller] { controller->Disconnect(); });
  MicrophoneUI& ui = controller->microUI;
  ui.PlayerNum = label;
  ui.AssignAnimator = assign;
  ui.FeedbackAnimator = feedback;
  ui.PlayerColorApplicator = colour;
  ui._DisplayedLevel.links = {smooth};
  ui.PlayerInt.links = {playerInt};
}

}  // namespace Scenes
