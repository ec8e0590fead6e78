/*
 * Checks pixel storage and the sprites cut from it. Textures are written and read back, and bad
 * sizes or buffers are expected to leave an error line. Sprites are then built on a texture to see
 * their rectangle, border and uv fitted to its size, and what they answer once the texture is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace {

using Engine::Color;
using Engine::Rect;
using Engine::Sprite;
using Engine::Texture;

TEST(Textures, PixelsAreWrittenAndReadBackAndEachChangeMovesTheVersion) {
  Texture texture(4, 2);
  EXPECT_EQ(texture.pixels().size(), 4u * 2u * 4u);
  EXPECT_EQ(texture.GetPixel(3, 1), Color::clear());
  const auto before = texture.version();
  texture.SetPixel(3, 1, Color{1, 0, 0, 1});
  EXPECT_GT(texture.version(), before);
  EXPECT_EQ(texture.GetPixel(3, 1), (Color{1, 0, 0, 1}));
  // The last pixel of the buffer is the lower-right one: rows run from the top.
  EXPECT_EQ(texture.pixels()[texture.pixels().size() - 4], 255);
  texture.Fill(Color::white());
  EXPECT_EQ(texture.GetPixel(0, 0), Color::white());
  EXPECT_EQ(texture.GetPixel(9, 9), Color::clear());
}

TEST(Textures, BadSizesAndBuffersAreRefusedWithAnErrorLine) {
  Engine::LogCapture log;
  Texture negative(-3, 5);
  EXPECT_EQ(negative.width(), 0);
  EXPECT_TRUE(negative.pixels().empty());
  Texture texture(2, 2);
  texture.Fill(Color::black());
  // Four pixels of four bytes need 16, so seven are refused and the black stays.
  EXPECT_FALSE(texture.SetPixels(std::vector<std::uint8_t>(7, 1)));
  EXPECT_EQ(texture.GetPixel(1, 1), Color::black());
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
}

TEST(Sprites, RectangleAndBorderAreKeptOrCutToTheTexture) {
  Engine::LogCapture log;
  Texture texture(64, 32);
  Sprite inside(&texture, Rect{16, 0, 32, 32}, {0.5f, 0.5f}, {8, 8, 8, 8});
  // 16 / 64 = 0.25 and 32 / 64 = 0.5; the rectangle takes the full height.
  EXPECT_EQ(inside.uv(), (Rect{0.25f, 0, 0.5f, 1}));
  EXPECT_EQ(inside.border(), (Engine::Vector4{8, 8, 8, 8}));
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);

  // Of columns 48 to 80 only 48 to 64 lie on the texture, which leaves a width of 16; the left
  // border of 20 is then cut to 8, half of that width.
  Sprite outside(&texture, Rect{48, 0, 32, 32}, {0.5f, 0.5f}, {20, 0, 20, 0});
  EXPECT_EQ(outside.rect(), (Rect{48, 0, 16, 32}));
  EXPECT_EQ(outside.border().x, 8);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
}

TEST(Sprites, ReadTheirTextureAsMissingOnceItIsGone) {
  auto texture = std::make_unique<Texture>(8, 8);
  Sprite whole(texture.get());
  EXPECT_EQ(whole.rect(), (Rect{0, 0, 8, 8}));
  EXPECT_EQ(whole.texture(), texture.get());
  texture.reset();
  EXPECT_EQ(whole.texture(), nullptr);
  EXPECT_EQ(whole.uv(), (Rect{0, 0, 1, 1}));
}

}  // namespace
