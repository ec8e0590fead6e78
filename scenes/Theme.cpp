#include "scenes/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/DataAsset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/render/Texture.h"
#include "platform/sdl/TextureFiles.h"

namespace Scenes::Theme {

namespace {

using Engine::Assets;
using Engine::Color;
using Engine::Sprite;
using Engine::Texture;

// The rounded pictures are drawn at twice the canvas size, so a border of 2 * kRadius texture
// pixels is kRadius canvas units at 200 pixels per unit, and edges stay smooth when scaled.
constexpr int kOversample = 2;
constexpr float kPixelsPerUnit = 100.0f * kOversample;

// Coverage of a pixel centre by a rounded square of radius p_r inside a p_size square, with a
// one-pixel soft edge.
float RoundedCoverage(float p_x, float p_y, float p_size, float p_r) {
  const float cx = std::clamp(p_x, p_r, p_size - p_r);
  const float cy = std::clamp(p_y, p_r, p_size - p_r);
  const float distance = std::hypot(p_x - cx, p_y - cy);
  return std::clamp(p_r - distance + 0.5f, 0.0f, 1.0f);
}

template <class F>
Texture* MakeTexture(const std::string& p_name, int p_width, int p_height, F p_alphaOf) {
  if (auto* found = Assets::Find<Texture>(p_name)) return found;
  auto* texture = Assets::Create<Texture>(p_name, p_width, p_height);
  if (!texture) return nullptr;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(p_width) * static_cast<std::size_t>(p_height) * 4);
  for (int y = 0; y < p_height; ++y) {
    for (int x = 0; x < p_width; ++x) {
      const Color c = p_alphaOf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(p_width) + static_cast<std::size_t>(x)) * 4;
      pixels[at] = Color::ToByte(c.r);
      pixels[at + 1] = Color::ToByte(c.g);
      pixels[at + 2] = Color::ToByte(c.b);
      pixels[at + 3] = Color::ToByte(c.a);
    }
  }
  texture->SetPixels(std::move(pixels));
  return texture;
}

Sprite* SpriteOf(const std::string& p_name, Texture* p_texture, Engine::Vector4 p_border, float p_pixelsPerUnit) {
  const std::string name = p_name + ".Sprite";
  if (auto* found = Assets::Find<Sprite>(name)) return found;
  if (!p_texture) return nullptr;
  return Assets::Create<Sprite>(
      name, p_texture,
      Engine::Rect{0, 0, static_cast<float>(p_texture->width()), static_cast<float>(p_texture->height())},
      Engine::Vector2{0.5f, 0.5f}, p_border, p_pixelsPerUnit);
}

// A picture read from an SVG file at a size, kept as a data asset under its path and size.
Sprite* SvgSprite(const std::string& p_path, int p_width, int p_height) {
  const std::string name = p_path + "@" + std::to_string(p_width) + "x" + std::to_string(p_height);
  if (auto* found = Assets::Find<Sprite>(name + ".Sprite")) return found;
  auto* texture = Assets::Find<Texture>(name);
  if (!texture) {
    auto loaded = Engine::LoadSvgTexture(p_path, p_width, p_height);
    if (!loaded) return nullptr;
    texture = Assets::Create<Texture>(name, loaded->width(), loaded->height());
    if (!texture) return nullptr;
    texture->SetPixels(loaded->pixels());
  }
  return SpriteOf(name, texture, {}, 100.0f);
}

}  // namespace

std::string AssetsFolder() { return Engine::Paths::ShareDir().string(); }

Sprite* BackgroundSprite() {
  // One column is enough: the image stretches it over the screen and filtering smooths it.
  constexpr int kHeight = 256;
  Texture* texture = MakeTexture("Theme.Background", 4, kHeight, [](float, float p_y) {
    return Color::Lerp(kBackgroundTop, kBackgroundBottom, p_y / static_cast<float>(kHeight));
  });
  return SpriteOf("Theme.Background", texture, {}, 100.0f);
}

Sprite* RoundedSprite() {
  constexpr float kR = kRadius * kOversample;
  constexpr int kSize = static_cast<int>(kR) * 2 + 4;
  Texture* texture = MakeTexture("Theme.Rounded", kSize, kSize, [](float p_x, float p_y) {
    return Color::white().WithAlpha(RoundedCoverage(p_x, p_y, static_cast<float>(kSize), kR));
  });
  return SpriteOf("Theme.Rounded", texture, {kR, kR, kR, kR}, kPixelsPerUnit);
}

Sprite* OutlineSprite() {
  constexpr float kR = kRadius * kOversample;
  constexpr float kStroke = 4.0f * kOversample;
  constexpr int kSize = static_cast<int>(kR) * 2 + 4;
  Texture* texture = MakeTexture("Theme.Outline", kSize, kSize, [](float p_x, float p_y) {
    const auto size = static_cast<float>(kSize);
    const float outer = RoundedCoverage(p_x, p_y, size, kR);
    const float inner = RoundedCoverage(p_x - kStroke, p_y - kStroke, size - 2 * kStroke, kR - kStroke);
    return Color::white().WithAlpha(std::clamp(outer - inner, 0.0f, 1.0f));
  });
  return SpriteOf("Theme.Outline", texture, {kR, kR, kR, kR}, kPixelsPerUnit);
}

Sprite* ShadowSprite() {
  // Half resolution is plenty for a blur; the border covers the radius and the spread.
  constexpr float kBorder = kRadius + kShadowSpread;
  constexpr int kSize = static_cast<int>(kBorder) * 2 + 4;
  Texture* texture = MakeTexture("Theme.Shadow", kSize, kSize, [](float p_x, float p_y) {
    const auto size = static_cast<float>(kSize);
    // Distance outside the card's rounded shape, which sits kShadowSpread inside the picture.
    const float inset = kShadowSpread;
    const float cx = std::clamp(p_x, inset + kRadius, size - inset - kRadius);
    const float cy = std::clamp(p_y, inset + kRadius, size - inset - kRadius);
    const float outside = std::max(0.0f, std::hypot(p_x - cx, p_y - cy) - kRadius);
    const float t = std::clamp(outside / kShadowSpread, 0.0f, 1.0f);
    const float falloff = (1 - t) * (1 - t);
    return Color::white().WithAlpha(falloff);
  });
  return SpriteOf("Theme.Shadow", texture, {kBorder, kBorder, kBorder, kBorder}, 100.0f);
}

Sprite* DiscSprite() {
  constexpr int kSize = 256;  // sharp up to a 256-unit disc
  Texture* texture = MakeTexture("Theme.Disc", kSize, kSize, [](float p_x, float p_y) {
    return Color::white().WithAlpha(RoundedCoverage(p_x, p_y, static_cast<float>(kSize), kSize / 2.0f));
  });
  return SpriteOf("Theme.Disc", texture, {}, 100.0f);
}

Sprite* IconSprite(const std::string& p_name) {
  // Rasterised at twice the icon size, so it stays sharp up to a 2x screen.
  constexpr int kPixels = static_cast<int>(kIconSize) * 2;
  return SvgSprite(AssetsFolder() + "/icons/" + p_name + ".svg", kPixels, kPixels);
}

Sprite* ConsoleSprite(Console p_console) {
  const char* file = nullptr;
  switch (p_console) {
    case Console::PS4:
      file = "ps4";
      break;
    case Console::PS5:
      file = "ps5";
      break;
    case Console::XB1:
      file = "xb1";
      break;
    case Console::Switch:
      file = "switch";
      break;
    case Console::Steam:
      file = "steam";
      break;
    case Console::None:
      break;
  }
  if (!file) return nullptr;
  // The silhouettes are 2:1 pictures.
  return SvgSprite(AssetsFolder() + "/consoles/" + file + ".svg", 640, 320);
}

const char* ConsoleDisplayName(Console p_console) {
  switch (p_console) {
    case Console::PS4:
      return "PS4";
    case Console::PS5:
      return "PS5";
    case Console::XB1:
      return "Xbox One";
    case Console::Switch:
      return "Switch";
    case Console::Steam:
      return "Steam";
    case Console::None:
      break;
  }
  return "";
}

}  // namespace Scenes::Theme
