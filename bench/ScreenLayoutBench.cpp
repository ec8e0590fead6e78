// Cost of one frame of a screen built from the house's builders at 1080 x 1920 with the software
// renderer: the fitted canvas, the phone-wide column, nested layout groups with flexible gaps,
// the PIN boxes, a 3 x 4 keypad and the information line whose waiting dots pulse every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "scenes/UiBuilders.h"
#include "scenes/UiMotion.h"

namespace {

namespace Ui = Scenes::Ui;
namespace Theme = Scenes::Theme;

struct KeypadScreen {
  Engine::Runtime runtime;
  Engine::HeadlessRenderer renderer;

  static Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions options;
    options.clock = std::make_unique<Engine::ManualClock>();
    options.reachability = [] { return Engine::NetworkReachability::NotReachable; };
    return options;
  }

  KeypadScreen(int p_width, int p_height) : runtime(Options()), renderer(p_width, p_height) {
    Engine::Screen::ReportSize(p_width, p_height);
    const Ui::ScreenParts screen = Ui::Screen("Keypad");
    Ui::TopBar(screen);
    Ui::ConsolePicture(screen.content, "Console", Console::XB1, Theme::kIconSize);
    Engine::Text* title = Ui::PlainText(screen.content, "Title", "Enter the PIN shown on your TV", Theme::kTitleText);
    Ui::PreferredSize(title->rectTransform(), 2 * Theme::kTitleSize * 1.25f);
    Engine::RectTransform* boxes = Ui::Row("PinBoxes", screen.content);
    Ui::PreferredSize(boxes, 224);
    for (int i = 0; i < 4; ++i) Ui::PinBox(boxes, "PinBox" + std::to_string(i)).digit->text(i < 2 ? "4" : "");
    Ui::Flexible(Ui::Spacer(screen.content, 0), 1);
    Ui::InfoLine(screen.content, "Information", "");
    const float keyWidth = (Theme::kContentWidth - 2 * Theme::kTargetGap) / 3;
    Engine::RectTransform* keypad = Ui::Grid("Keypad", screen.content, {keyWidth, Theme::kTouchTarget}, 3);
    Ui::PreferredSize(keypad, 4 * Theme::kTouchTarget + 3 * Theme::kTargetGap);
    for (int key = 0; key < 12; ++key) Ui::KeypadKey(keypad, "Key" + std::to_string(key), std::to_string(key % 10));
    runtime.Step(1.0 / 60);
    renderer.RenderFrame();
  }
};

void BM_ScreenFrameWithSpinner(benchmark::State& p_state) {
  KeypadScreen screen(static_cast<int>(p_state.range(0)), static_cast<int>(p_state.range(1)));
  for (auto _ : p_state) {
    screen.runtime.Step(1.0 / 60);  // the dots pulse on
    benchmark::DoNotOptimize(screen.renderer.RenderFrame());
  }
}
BENCHMARK(BM_ScreenFrameWithSpinner)->Args({1080, 1920})->Args({1280, 800})->Unit(benchmark::kMillisecond);

}  // namespace
