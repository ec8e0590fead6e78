// The in-game level ring on the window's software path showed a seam at its top: a frame drawn
// only where it changed stretched the ring's pictures from the redrawn part alone, a pixel off
// the whole picture, so where the level moved near the top the redrawn part and the pixels kept
// from the frame before did not meet. Here the ring (a faint track and the fill over it, both the
// same band picture, the fill at 60 % so that a pixel drawn twice shows) is drawn at levels that
// move across the top, each frame drawn in part as the window does; the pixels across the top
// must equal those of the same frame drawn whole, and a full ring must have no gap or overlap
// where its sweep starts and ends. Under the ring, a screen's background: a gradient stretched
// over the whole screen, whose part redrawn must meet the rest as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/DataAsset.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace Engine {
// The cases by name in test output.
void PrintTo(FilterMode p_filter, std::ostream* p_out) {
  *p_out << (p_filter == FilterMode::Point ? "Nearest" : "Linear");
}
}  // namespace Engine

namespace {

using Engine::Color;

constexpr Color kBackground = Color::FromRgb(0x0F1226);
constexpr Color kPlayer = Color::FromRgb(0x0073FF);
constexpr float kBand = 0.09f;  // of the radius, as the in-game ring

// A band of the picture's edge, one pixel of soft edge on each side, as the in-game ring's.
Engine::Sprite* BandSprite(Engine::FilterMode p_filter) {
  constexpr int kSize = 512;
  auto* texture = Engine::Assets::Create<Engine::Texture>("SeamRingTexture", kSize, kSize, p_filter);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize * kSize * 4), 255);
  const float outer = kSize / 2.0f - 1.0f;
  const float inner = outer * (1.0f - kBand);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f;
      const float dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
      const float distance = std::sqrt(dx * dx + dy * dy);
      const float coverage =
          std::min(std::clamp(outer - distance + 0.5f, 0.0f, 1.0f), std::clamp(distance - inner + 0.5f, 0.0f, 1.0f));
      pixels[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4 + 3] =
          static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
    }
  }
  texture->SetPixels(std::move(pixels));
  return Engine::Assets::Create<Engine::Sprite>("SeamRing", texture);
}

// Pictures sampled linearly (the ring's) and to the nearest pixel.
struct RingSeam : ::testing::TestWithParam<Engine::FilterMode> {
  Testing::TestRuntime rt;
  // The phone's reference size: the ring is 744 pixels wide, its picture stretched from 512.
  Engine::SdlWindow window{{"Ring seam", 1080, 1920, true, kBackground}};
  Engine::Image* fill = nullptr;
  Engine::Rect square;

  void SetUp() override {
    ASSERT_TRUE(window.ok());
    Engine::RectTransform* root = Engine::CreateCanvas("Ring canvas")->rectTransform();
    // Under it a screen's background: a column of a gradient stretched over the whole screen.
    auto* gradient = Engine::Assets::Create<Engine::Texture>("SeamGradient", 4, 256, GetParam());
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 4; ++x)
        gradient->SetPixel(x, y, Color::Lerp(kBackground, kPlayer, static_cast<float>(y) / 255));
    }
    auto* background = Engine::CreateStretched("Background", root)->gameObject()->AddComponent<Engine::Image>();
    background->sprite(Engine::Assets::Create<Engine::Sprite>("SeamGradient", gradient));
    Engine::Sprite* band = BandSprite(GetParam());
    // Off the pixel grid, as a ring placed by the layout is.
    const Engine::Vector2 place{0.37f, 301.29f};
    Engine::RectTransform* trackRect = Engine::CreateUiObject("Track", root);
    trackRect->sizeDelta({744, 744});
    trackRect->anchoredPosition(place);
    auto* track = trackRect->gameObject()->AddComponent<Engine::Image>();
    track->sprite(band);
    track->color(kPlayer.WithAlpha(0.2f));
    Engine::RectTransform* fillRect = Engine::CreateUiObject("Level", root);
    fillRect->sizeDelta({744, 744});
    fillRect->anchoredPosition(place);
    fill = fillRect->gameObject()->AddComponent<Engine::Image>();
    fill->sprite(band);
    fill->color(kPlayer.WithAlpha(0.6f));
    fill->type(Engine::Image::Type::Filled);
    fill->fillMethod(Engine::Image::FillMethod::Radial360);
    fill->fillOrigin(static_cast<int>(Engine::Image::Origin360::Top));
    fill->fillClockwise(true);
    fill->fillAmount(0.5f);
    rt.Frame();
    window.Draw();
    const auto drawn = window.lastDrawList().From(fill->GetInstanceID());
    ASSERT_EQ(drawn.size(), 1u);
    square = drawn[0]->rect;
  }

  // The top of the ring: a fifth of its width either side of the seam, down to where the band
  // has curved away from it.
  [[nodiscard]] std::vector<Color> TopOfTheRing() const {
    std::vector<Color> pixels;
    const int centre = static_cast<int>(square.center().x);
    const int top = static_cast<int>(square.y);
    for (int y = top; y < top + static_cast<int>(square.height * 0.11f); ++y) {
      for (int x = centre - static_cast<int>(square.width * 0.22f);
           x <= centre + static_cast<int>(square.width * 0.22f); x += 1) {
        pixels.push_back(window.ReadPixel(x, y));
      }
    }
    return pixels;
  }
};

int Byte(float p_channel) { return static_cast<int>(std::lround(p_channel * 255)); }

int Differing(const std::vector<Color>& p_a, const std::vector<Color>& p_b) {
  int count = 0;
  for (std::size_t i = 0; i < std::min(p_a.size(), p_b.size()); ++i) {
    if (Byte(p_a[i].r) != Byte(p_b[i].r) || Byte(p_a[i].g) != Byte(p_b[i].g) || Byte(p_a[i].b) != Byte(p_b[i].b)) {
      ++count;
    }
  }
  return count;
}

TEST_P(RingSeam, ALevelMovingAcrossTheTopIsDrawnInPartWithTheSamePixelsAsWhole) {
  for (const float level : {0.9f, 0.99f, 1.0f, 0.97f, 0.02f, 0.0f, 0.05f, 0.995f}) {
    fill->fillAmount(level);
    rt.Frame();
    window.Draw();
    const Engine::Rect shown = window.lastPresented();
    const std::vector<Color> inPart = TopOfTheRing();
    window.Invalidate();
    window.Draw();
    const std::vector<Color> whole = TopOfTheRing();
    EXPECT_EQ(Differing(inPart, whole), 0) << "at level " << level << ", redrawn in " << shown.x << "," << shown.y
                                           << " " << shown.width << "x" << shown.height;
  }
}

TEST_P(RingSeam, AFullRingHasNoGapNorOverlapWhereItsSweepMeets) {
  fill->fillAmount(1.0f);
  rt.Frame();
  window.Draw();
  const int seam = static_cast<int>(std::floor(square.center().x));
  const float bandTop = square.y, bandBottom = square.y + square.height / 2 * kBand;
  // Rows inside the band (its soft edges left out): the seam's column matches the columns beside
  // it, which the sweep covers once.
  for (int y = static_cast<int>(bandTop) + 3; y < static_cast<int>(bandBottom) - 2; ++y) {
    const Color left = window.ReadPixel(seam - 3, y);
    const Color right = window.ReadPixel(seam + 3, y);
    for (int x = seam - 1; x <= seam + 1; ++x) {
      const Color at = window.ReadPixel(x, y);
      EXPECT_NEAR(Byte(at.b), Byte(left.b), 2) << "column " << x << ", row " << y;
      EXPECT_NEAR(Byte(at.b), Byte(right.b), 2) << "column " << x << ", row " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, RingSeam, ::testing::Values(Engine::FilterMode::Bilinear, Engine::FilterMode::Point),
                         [](const ::testing::TestParamInfo<Engine::FilterMode>& p_info) {
                           return p_info.param == Engine::FilterMode::Point ? std::string("Nearest")
                                                                            : std::string("Linear");
                         });

}  // namespace
