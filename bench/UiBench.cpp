// Cost of one UI frame at 1080 x 1920 with the software renderer: about 40 elements and 8 texts,
// laid out, turned into a draw list and drawn. One image's fill changes every frame like a level
// meter; a still frame changes nothing. In the window (SDL's software path, offscreen): the same
// frames, the in-game ring alone, and the in-game screen's ring with its glow and label as the
// app draws them while the voice moves the level.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include "bench/Ceilings.h"
#include "platform/engine/Runtime.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawing.h"
#include "platform/ui/UiObjects.h"
#include "scenes/InGameSceneParts.h"
#include "scenes/UiBuilders.h"

namespace {

using Engine::RectTransform;

struct UiBenchScene {
  Engine::Runtime runtime;
  Engine::HeadlessRenderer renderer{1080, 1920};
  Engine::Image* meter = nullptr;
  int elements = 0;

  static Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions options;
    options.clock = std::make_unique<Engine::ManualClock>();
    options.reachability = [] { return Engine::NetworkReachability::NotReachable; };
    return options;
  }

  Engine::Image* Box(RectTransform* p_parent, Engine::Vector2 p_position, Engine::Vector2 p_size, std::uint32_t p_rgb) {
    RectTransform* rect = Engine::CreateUiObject("Box", p_parent);
    rect->anchoredPosition(p_position);
    rect->sizeDelta(p_size);
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->color(Engine::Color::FromRgb(p_rgb));
    ++elements;
    return image;
  }

  UiBenchScene() : runtime(Options()) {
    RectTransform* root = Engine::CreateCanvas("Canvas")->rectTransform();
    Box(root, {}, {1080, 1920}, 0x0F1226);
    // A grid of 24 cards.
    auto* grid = Box(root, {0, 200}, {1000, 900}, 0x1B1F3B)->GetComponent<RectTransform>();
    auto* layout = grid->gameObject()->AddComponent<Engine::GridLayoutGroup>();
    layout->cellSize({220, 200});
    layout->spacing({24, 24});
    for (int i = 0; i < 24; ++i) Box(grid, {}, {}, 0x262B4D);
    // 8 texts on buttons.
    for (int i = 0; i < 8; ++i) {
      const int row = i / 2;
      Engine::Image* button =
          Box(root, {i % 2 == 0 ? -260.0f : 260.0f, -320.0f - 150 * static_cast<float>(row)}, {480, 130}, 0xFF3D7F);
      button->gameObject()->AddComponent<Engine::Button>();
      RectTransform* label = Engine::CreateStretched("Label", button->GetComponent<RectTransform>(), {12, 0});
      auto* text = label->gameObject()->AddComponent<Engine::Text>();
      text->text("Option " + std::to_string(i + 1) + " : réessayer");
      text->fontSize(44);
      text->alignment(Engine::TextAnchor::MiddleCenter);
      ++elements;
    }
    // The level meter, over a dimmed backing in a control group.
    Engine::Image* backing = Box(root, {0, -900}, {900, 60}, 0x262B4D);
    backing->gameObject()->AddComponent<Engine::CanvasGroup>()->alpha(0.8f);
    meter = Box(backing->GetComponent<RectTransform>(), {}, {900, 60}, 0x3DDC84);
    meter->type(Engine::Image::Type::Filled);
    meter->fillMethod(Engine::Image::FillMethod::Horizontal);
    renderer.RenderFrame();
  }

  // The meter moves on, as it does with the voice.
  void NextLevel() { meter->fillAmount(static_cast<float>(frame++ % 100) / 100.0f); }
  int frame = 0;
};

void BM_UiFrameWithMeter(benchmark::State& p_state) {
  UiBenchScene scene;
  for (auto _ : p_state) {
    scene.NextLevel();
    benchmark::DoNotOptimize(scene.renderer.RenderFrame());
  }
  p_state.counters["elements"] = scene.elements;
  p_state.counters["rasterised"] = static_cast<double>(scene.renderer.stats().textRasterisations);
}
BENCHMARK(BM_UiFrameWithMeter)->Unit(benchmark::kMillisecond);

void BM_UiFrameStill(benchmark::State& p_state) {
  UiBenchScene scene;
  for (auto _ : p_state) benchmark::DoNotOptimize(scene.renderer.RenderFrame());
  p_state.counters["drawn"] = static_cast<double>(scene.renderer.framesDrawn());
}
BENCHMARK(BM_UiFrameStill)->Unit(benchmark::kMicrosecond);

// Everything drawn again every frame (the background changes): the first frame's cost.
void BM_UiFullFrame(benchmark::State& p_state) {
  UiBenchScene scene;
  Engine::DrawList list;
  int frame = 0;
  for (auto _ : p_state) {
    Engine::BuildDrawList(list, &scene.renderer.fonts());
    scene.renderer.Render(list, Engine::Color{0, 0, static_cast<float>(frame++ % 2) * 0.1f, 1});
  }
}
BENCHMARK(BM_UiFullFrame)->Unit(benchmark::kMillisecond);

// Layout and draw list alone, without rasterising.
void BM_UiDrawList(benchmark::State& p_state) {
  UiBenchScene scene;
  Engine::DrawList list;
  for (auto _ : p_state) {
    scene.NextLevel();
    Engine::BuildDrawList(list, &scene.renderer.fonts());
    benchmark::DoNotOptimize(list.commands.data());
  }
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

// The same frames in the window (SDL's dummy video driver when there is no display, software
// renderer): an unchanged frame is neither drawn nor presented.
std::unique_ptr<Engine::SdlWindow> BenchWindow() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  Engine::SdlWindowOptions options;
  options.width = 1080;
  options.height = 1920;
  options.software = true;
  return std::make_unique<Engine::SdlWindow>(options);
}

void BM_WindowFrameWithMeter(benchmark::State& p_state) {
  UiBenchScene scene;
  auto window = BenchWindow();
  window->Draw();
  for (auto _ : p_state) {
    scene.NextLevel();
    window->Draw();
  }
  p_state.counters["drawn"] = static_cast<double>(window->framesDrawn());
}
BENCHMARK(BM_WindowFrameWithMeter)->Unit(benchmark::kMillisecond);

void BM_WindowFrameStill(benchmark::State& p_state) {
  UiBenchScene scene;
  auto window = BenchWindow();
  window->Draw();
  for (auto _ : p_state) window->Draw();
  p_state.counters["drawn"] = static_cast<double>(window->framesDrawn());
  p_state.counters["skipped"] = static_cast<double>(window->framesSkipped());
}
BENCHMARK(BM_WindowFrameStill)->Unit(benchmark::kMicrosecond);

// The in-game screen's level ring at 1080 x 1920 in the window (SDL's software path): a faint
// track, the radial fill moving on by a voice's small steps, the player's label inside. The fill
// is drawn again only around the end of its sweep.
void BM_WindowFrameWithRing(benchmark::State& p_state) {
  UiBenchScene scene;
  RectTransform* root = Engine::CreateCanvas("Ring canvas")->rectTransform();
  scene.Box(root, {0, 300}, {744, 744}, 0x262B4D)->color(Engine::Color::FromRgb(0x262B4D).WithAlpha(0.2f));
  Engine::Image* ring = scene.Box(root, {0, 300}, {744, 744}, 0xFF3D7F);
  ring->type(Engine::Image::Type::Filled);
  ring->fillMethod(Engine::Image::FillMethod::Radial360);
  ring->fillOrigin(static_cast<int>(Engine::Image::Origin360::Top));
  RectTransform* label = Engine::CreateUiObject("Label", root);
  label->anchoredPosition({0, 300});
  label->sizeDelta({600, 160});
  auto* text = label->gameObject()->AddComponent<Engine::Text>();
  text->text("Player 2");
  text->fontSize(120);
  text->alignment(Engine::TextAnchor::MiddleCenter);
  auto window = BenchWindow();
  window->Draw();
  int step = 0;
  for (auto _ : p_state) {
    // A voice's level: up and down by a few hundredths a frame.
    ring->fillAmount(0.3f + 0.2f * static_cast<float>((step++ % 20) < 10 ? step % 10 : 10 - step % 10) / 10.0f);
    window->Draw();
  }
  p_state.counters["drawn"] = static_cast<double>(window->framesDrawn());
}
BENCHMARK(BM_WindowFrameWithRing)->Unit(benchmark::kMicrosecond);

// The in-game screen's ring as the app draws it at 1080 x 1920 in the window (SDL's software
// path), with the scene's own pictures: the screen's background, the glow that breathes with the
// voice (its opacity and size follow the level), the faint track, the radial fill and the
// player's label with its caption. Every frame the level moves on as a voice's does.
void BM_WindowFrameInGame(benchmark::State& p_state) {
  UiBenchScene scene;
  Engine::GameObject::Find("Canvas")->SetActive(false);  // only the in-game screen
  const Scenes::Ui::ScreenParts screen = Scenes::Ui::Screen("InGame");
  RectTransform* area = Scenes::Ui::Centred("Ring", screen.root, {840, 840}, {0, 300});
  auto picture = [&](const char* p_name, float p_size, Engine::Sprite* p_sprite, Engine::Color p_color) {
    auto* image = Scenes::Ui::Centred(p_name, area, {p_size, p_size})->gameObject()->AddComponent<Engine::Image>();
    image->sprite(p_sprite);
    image->color(p_color);
    image->raycastTarget(false);
    return image;
  };
  const Engine::Color player = Engine::Color::FromRgb(0x0073FF);
  Engine::Image* glow = picture("Glow", 840, Scenes::InGame::RoundSprite(1.0f), player.WithAlpha(0));
  picture("Track", 744, Scenes::InGame::RoundSprite(0.09f), player.WithAlpha(0.2f));
  Engine::Image* fill = picture("Level", 744, Scenes::InGame::RoundSprite(0.09f), player);
  fill->type(Engine::Image::Type::Filled);
  fill->fillMethod(Engine::Image::FillMethod::Radial360);
  fill->fillOrigin(static_cast<int>(Engine::Image::Origin360::Top));
  for (const auto& [name, size, y] : {std::tuple{"Caption", 48, 110.0f}, std::tuple{"Label", 200, -20.0f}}) {
    auto* text = Scenes::Ui::Centred(name, area, {600, 240}, {0, y})->gameObject()->AddComponent<Engine::Text>();
    text->text(std::string(name) == "Label" ? "Player 1" : "You are");
    text->fontSize(size);
    text->color(player);
    text->alignment(Engine::TextAnchor::MiddleCenter);
  }
  auto window = BenchWindow();
  window->Draw();
  int step = 0;
  for (auto _ : p_state) {
    // A voice's level: up and down by a few hundredths a frame; the glow follows it.
    const float level = 0.3f + 0.2f * static_cast<float>((step++ % 20) < 10 ? step % 10 : 10 - step % 10) / 10.0f;
    fill->fillAmount(level);
    glow->color(player.WithAlpha(Scenes::InGame::kGlowStrongest * level));
    const float grow = 0.92f + 0.1f * level;
    glow->rectTransform()->localScale({grow, grow, 1});
    window->Draw();
  }
  p_state.counters["drawn"] = static_cast<double>(window->framesDrawn());
}
BENCHMARK(BM_WindowFrameInGame)->Unit(benchmark::kMicrosecond);

// In the table, each beside its budget: an unchanged frame 20 us; an in-game frame while the
// voice moves the ring, the part of a frame that 10 % of a core leaves at 60 frames a second.
[[maybe_unused]] const bool kWindowRows = Bench::Declare({"BM_WindowFrameStill", "", "", 1, 20e3}) &&
                                          Bench::Declare({"BM_WindowFrameInGame", "", "", 1, 0.10 * 1e9 / 60});

}  // namespace
