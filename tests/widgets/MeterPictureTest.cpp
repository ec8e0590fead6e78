/*
 * Renders a meter without a window and samples one pixel at the centre of each LED. The canvas,
 * the stretched meter root and the LEDs are built first, one frame starts the components, and then
 * the level is set and drawn. The picture is also saved as a PNG, so a failure can be looked at.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "widgets/ModulatorAnimation.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The meter drawn for real: four white LEDs in a row over black, read back from the picture.
TEST(MeterPicture, RenderedLedsFollowTheLevel) {
  Testing::TestRuntime rt;
  Engine::Screen::ReportSize(kWidth, kHeight);
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  Engine::RectTransform* root = Engine::CreateUiObject("meter", canvas->GetComponent<Engine::RectTransform>());
  root->anchorMin({0.0f, 0.0f});
  root->anchorMax({1.0f, 1.0f});
  root->sizeDelta({0.0f, 0.0f});
  auto* meter = root->gameObject()->AddComponent<ModulatorAnimation>();
  std::vector<Engine::RectTransform*> rects;
  for (int index = 0; index < 4; ++index) {
    Engine::RectTransform* rect = Engine::CreateUiObject("led" + std::to_string(index), root);
    rect->anchorMin({0.5f, 0.5f});
    rect->anchorMax({0.5f, 0.5f});
    rect->sizeDelta({100.0f, 100.0f});
    // Centres fall at -300, -100, 100 and 300; squares 100 wide leave gaps of 100, so no sample
    // can touch a neighbour.
    rect->anchoredPosition({-300.0f + 200.0f * static_cast<float>(index), 0.0f});
    auto* led = rect->gameObject()->AddComponent<Engine::Image>();
    led->color(Engine::Color::white());
    meter->MicrophoneUI.ModulatorActiveLeds.emplace_back(led);
    rects.push_back(rect);
  }
  rt.Frame();
  meter->Value(0.6f);

  Engine::HeadlessRenderer renderer{kWidth, kHeight};
  ASSERT_TRUE(renderer.ok());
  renderer.RenderFrame(Engine::Color::black());
  const std::filesystem::path folder = std::filesystem::path(COMPANION_TEST_ARTEFACTS);
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(renderer.SavePng((folder / "meter-0.6.png").string()));

  // A level of 0.6 over four LEDs is 2.4 LEDs: two full, the third at 0.4, the last dark. White
  // over black makes the red channel equal the alpha.
  const float expected[] = {1.0f, 1.0f, 0.4f, 0.0f};
  for (int index = 0; index < 4; ++index) {
    const Engine::Rect canvasRect = rects[index]->rectInCanvas();
    const float k = rects[index]->scaleFactor();
    const int x = static_cast<int>(canvasRect.center().x * k);
    // Canvas y grows upwards while picture rows count downwards, hence the flip after scaling
    // units to pixels.
    const int y = kHeight - static_cast<int>(canvasRect.center().y * k);
    EXPECT_NEAR(renderer.Pixel(x, y).r, expected[index], 0.03f) << "LED " << index;
  }
}

}  // namespace
