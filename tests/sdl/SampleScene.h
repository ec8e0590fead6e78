// A small UI scene for the drawing tests: a background, a French title, a Japanese line, a
// button with a label, a level meter filled to 0.6, a slider, a scroll view of 20 rows in a
// vertical layout, and a panel in a control group at half alpha.
#pragma once

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiObjects.h"

namespace Testing {

struct SampleScene {
  static constexpr Engine::Color kBackground = Engine::Color::FromRgb(0x0F1226);
  static constexpr Engine::Color kSurface = Engine::Color::FromRgb(0x262B4D);
  static constexpr Engine::Color kAccent = Engine::Color::FromRgb(0xFF3D7F);
  static constexpr Engine::Color kGood = Engine::Color::FromRgb(0x3DDC84);

  Engine::Canvas* canvas = nullptr;
  Engine::Text* french = nullptr;
  Engine::Text* japanese = nullptr;
  Engine::Button* button = nullptr;
  Engine::Image* buttonImage = nullptr;
  Engine::Text* label = nullptr;
  Engine::Image* meterBack = nullptr;
  Engine::Image* meter = nullptr;
  Engine::Slider* slider = nullptr;
  Engine::Image* sliderFill = nullptr;
  Engine::Image* sliderHandle = nullptr;
  Engine::ScrollRect* scroll = nullptr;
  Engine::Image* viewport = nullptr;
  std::vector<Engine::Image*> rows;
  std::vector<Engine::Text*> rowTexts;
  Engine::CanvasGroup* group = nullptr;
  Engine::Image* dimmed = nullptr;

  SampleScene();
};

}  // namespace Testing
