// The test scene: the consoles discovery finds, one row each on a canvas of their own; the
// microphone's waveform in a window seen through a scene camera, with a level meter under it;
// and the command button of the connection state (find, stop searching, disconnect).
//
// The waveform is a line renderer, drawn under the canvases: the screen's background leaves a
// band open for it, and the camera's viewport is that band.
#include <string>

#include "diagnostics/TestCompanion.h"
#include "diagnostics/TestDataAudio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/ui/UiObjects.h"
#include "scenes/AppScenes.h"
#include "scenes/HostRow.h"
#include "scenes/UiBuilders.h"
#include "widgets/GraphData.h"
#include "widgets/ModulatorAnimation.h"

namespace Scenes {

namespace {

using Engine::RectTransform;

// Canvas units from the top of the 1080 x 1920 reference screen.
constexpr float kTitleHeight = Theme::kTitleText.LinesHeight(1) + Theme::kTargetGap / 2;
constexpr float kHintTop = Theme::kNotch + kTitleHeight + Theme::kTargetGap;
constexpr float kHintHeight = Theme::kCaptionText.LinesHeight(4);  // German and Polish run long
constexpr float kWaveLabelHeight = Theme::kCaptionHeadText.LinesHeight(1) + Theme::kTargetGap / 2;
constexpr float kWaveTop = kHintTop + kHintHeight + Theme::kTargetGap + kWaveLabelHeight + 16;
constexpr float kWaveHeight = 300;
constexpr float kMeterHeight = 40;
constexpr int kLeds = 12;
constexpr float kListTop = kWaveTop + kWaveHeight + Theme::kTargetGap + kMeterHeight + Theme::kSectionGap;
constexpr float kListHeight = 640;
constexpr float kLineWidth = 0.025f;  // world units: about 4 px with the window's 150 units per half height

// The background above and below the waveform's band; the band itself stays open.
void OpenBackground(const Ui::ScreenParts& p_screen) {
  p_screen.root->transform()->Find("Background")->gameObject()->SetActive(false);
  auto* above = Ui::AtTop("BackgroundAbove", p_screen.root, 0, kWaveTop)->gameObject()->AddComponent<Engine::Image>();
  above->sprite(Theme::BackgroundSprite());
  above->raycastTarget(false);
  RectTransform* belowRect = Ui::Node("BackgroundBelow", p_screen.root);
  belowRect->anchorMin({0, 0});
  belowRect->anchorMax({1, 1});
  belowRect->offsetMin({0, 0});
  belowRect->offsetMax({0, -(kWaveTop + kWaveHeight)});
  auto* below = belowRect->gameObject()->AddComponent<Engine::Image>();
  below->color(Theme::kBackgroundBottom);
  below->raycastTarget(false);
  for (auto* piece : {above->rectTransform(), belowRect}) piece->SetAsFirstSibling();
}

// A camera whose viewport is the band, a scaler that maps the line's 0..1 across it, and the
// waveform view on the line.
GraphData* Waveform() {
  auto* camera = Engine::GameObject::Create("WaveformCamera")->AddComponent<Engine::Camera>();
  camera->orthographicSize(1);
  const float height = Theme::kReferenceResolution.y;
  camera->rect({0, (height - kWaveTop - kWaveHeight) / height, 1, kWaveHeight / height});
  Engine::GameObject* scaler = Engine::GameObject::Create("Scaler", camera->transform());
  // Across the whole width (FollowAspect multiplies both by the view's aspect), 90 % of its height.
  scaler->transform()->localPosition({-1, 0, 0});
  scaler->transform()->localScale({2, 0.9f, 1});

  auto* axis = Engine::GameObject::Create("Axis", scaler->transform())->AddComponent<Engine::LineRenderer>();
  axis->useWorldSpace(false);
  axis->SetPositions({{0, 0, 0}, {1, 0, 0}});
  axis->startWidth(kLineWidth / 2);
  axis->endWidth(kLineWidth / 2);
  axis->startColor(Theme::kSurface);
  axis->endColor(Theme::kSurface);

  Engine::GameObject* lineObject = Engine::GameObject::Create("Line", scaler->transform());
  auto* line = lineObject->AddComponent<Engine::LineRenderer>();
  line->useWorldSpace(false);  // through the scaler
  line->startWidth(kLineWidth);
  line->endWidth(kLineWidth);
  line->startColor(Theme::kAccent2);
  line->endColor(Theme::kAccent2);
  return lineObject->AddComponent<GraphData>();
}

ModulatorAnimation* Meter(RectTransform* p_parent) {
  RectTransform* row = Ui::InColumn(
      Ui::AtTop("LevelMeter", p_parent, kWaveTop + kWaveHeight + Theme::kTargetGap, kMeterHeight, Theme::kMargin));
  auto* meter = row->gameObject()->AddComponent<ModulatorAnimation>();
  const float step = Theme::kContentWidth / kLeds;
  for (int index = 0; index < kLeds; ++index) {
    // The unlit LED's socket, then the LED the meter lights over it.
    RectTransform* socket = Ui::Node("Led" + std::to_string(index), row);
    socket->anchorMin({0, 0});
    socket->anchorMax({0, 1});
    socket->pivot({0, 0.5f});
    socket->sizeDelta({step - Theme::kDotGap / 2, 0});
    socket->anchoredPosition({step * static_cast<float>(index), 0});
    Ui::Rounded(socket, Theme::kSurface)->raycastTarget(false);
    RectTransform* light = Engine::CreateStretched("Light", socket);
    Engine::Image* led = Ui::Rounded(light, index < kLeds * 2 / 3 ? Theme::kGood
                                            : index < kLeds - 2   ? Theme::kWarn
                                                                  : Theme::kBad);
    led->raycastTarget(false);
    meter->MicrophoneUI.ModulatorActiveLeds.emplace_back(led);
  }
  meter->Value(0);  // dark until the first buffer
  return meter;
}

}  // namespace

void BuildTestScene(Engine::Scene& /*p_scene*/) {
  Ui::ScreenParts screen = Ui::Screen("TestCanvas");
  OpenBackground(screen);
  RectTransform* root = screen.root;
  auto* driver = root->gameObject()->AddComponent<TestCompanion>();

  Ui::Stretch(
      Ui::Title(Ui::InColumn(Ui::AtTop("TitleRow", root, Theme::kNotch, kTitleHeight, Theme::kMargin)), "DEBUG_TITLE")
          ->rectTransform());
  RectTransform* hintRow = Ui::InColumn(Ui::AtTop("HintRow", root, kHintTop, kHintHeight, Theme::kMargin));
  Ui::Stretch(Ui::Caption(hintRow, "DEBUG_HINT", "Hint")->rectTransform());

  // The consoles, on their own canvas so that the driver can hide the whole list.
  Engine::Canvas* consoleCanvas = Ui::FittedCanvas("ConsoleCanvas", 1);
  RectTransform* list =
      Ui::InColumn(Ui::AtTop("ConsoleList", consoleCanvas->rectTransform(), kListTop, kListHeight, Theme::kMargin));
  auto* listColumn = list->gameObject()->AddComponent<Engine::VerticalLayoutGroup>();
  listColumn->spacing(Theme::kTargetGap);
  listColumn->childControlWidth(true);
  listColumn->childControlHeight(true);
  listColumn->childForceExpandWidth(true);
  listColumn->childForceExpandHeight(false);
  listColumn->childAlignment(Engine::TextAnchor::UpperCenter);
  Ui::TermText(list, "Heading", "DEBUG_CONSOLES", Theme::kCaptionHeadText.Aligned(Engine::TextAnchor::MiddleLeft));
  RectTransform* content = Ui::Column("ButtonContent", list, Theme::kTargetGap);

  RectTransform* waveLabel = Ui::InColumn(
      Ui::AtTop("WaveformLabel", root, kWaveTop - kWaveLabelHeight - 16, kWaveLabelHeight, Theme::kMargin));
  Ui::Stretch(Ui::TermText(waveLabel, "Label", "DEBUG_WAVEFORM",
                           Theme::kCaptionHeadText.Aligned(Engine::TextAnchor::MiddleLeft))
                  ->rectTransform());
  GraphData* graph = Waveform();
  graph->gameObject()->AddComponent<TestDataAudio>();
  auto* level = graph->gameObject()->AddComponent<TestLevelMeter>();
  level->meter = Meter(root);

  // One command at a time, at the bottom: the driver shows the one of the state.
  RectTransform* commands =
      Ui::InColumn(Ui::AtBottom("Commands", root, Theme::kMargin, Theme::kButtonHeight, Theme::kMargin));
  Engine::Button* discover = Ui::PrimaryButton(commands, "DiscoverButton", "DEBUG_DISCOVER");
  Engine::Button* cancel = Ui::SecondaryButton(commands, "CancelButton", "DEBUG_CANCEL");
  Engine::Button* disconnect = Ui::SecondaryButton(commands, "DisconnectButton", "DEBUG_DISCONNECT");
  for (Engine::Button* button : {discover, cancel, disconnect}) {
    Ui::Stretch(button->gameObject()->GetComponent<RectTransform>());
  }
  discover->onClick().AddListener({driver, &TestCompanion::Discover});
  cancel->onClick().AddListener({driver, &TestCompanion::Cancel});
  disconnect->onClick().AddListener({driver, &TestCompanion::Disconnect});

  driver->ConsoleButtonTemplate = Engine::Assets::Create<Engine::ObjectTemplate>(
      "ConsoleButton", [](Engine::Transform* p_parent) { return HostRow(p_parent, "ConsoleButton"); });
  driver->ButtonContent = content->transform();
  driver->buttons = {discover, cancel, disconnect};
  driver->canvas.ConsoleCanvas = consoleCanvas;
}

}  // namespace Scenes
