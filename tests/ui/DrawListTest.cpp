/*
 * Builds a draw list from a small tree of UI objects and checks the commands that come out: their
 * order, pixel rectangles, texture rectangles, colours and triangles. A test sets up its objects,
 * calls Build, reads the fixture's list, then changes a property and builds again, relying on each
 * build to replace the previous commands. Rectangles in the list count y down from the top left,
 * while anchored positions and raycast points count y upwards, hence the negative offsets and the
 * 1920 - y below. The expected numbers assume a reference screen of 1080 x 1920.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UiDrawing.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::Color;
using Engine::DrawOp;
using Engine::Image;
using Engine::Rect;
using Engine::RectTransform;

// Serves pixels and texture coordinates alike: 0.01 is a hundredth of a pixel for the first but a
// hundredth of the whole texture for the second. A failure is reported at these lines, not at the
// caller's.
void ExpectRect(const Rect& p_actual, const Rect& p_expected) {
  EXPECT_NEAR(p_actual.x, p_expected.x, 0.01f);
  EXPECT_NEAR(p_actual.y, p_expected.y, 0.01f);
  EXPECT_NEAR(p_actual.width, p_expected.width, 0.01f);
  EXPECT_NEAR(p_actual.height, p_expected.height, 0.01f);
}

struct DrawLists : ::testing::Test {
  // Declared first because members initialise in this order, and the canvas is created by an
  // initialiser that follows.
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  Engine::Texture texture{64, 64};
  Engine::DrawList list;

  // A 400 x 200 image whose top-left corner is at (100, 300) at the reference size.
  Image* MakeImage(RectTransform* p_parent = nullptr) {
    RectTransform* rect = Engine::CreateUiObject("Image", p_parent ? p_parent : canvas->rectTransform());
    // Anchors and pivot all sit at the parent's top-left corner, so the offset (100, -300) means
    // 100 to the right and 300 down. With p_parent given, the corner is measured from that parent.
    rect->anchorMin({0, 1});
    rect->anchorMax({0, 1});
    rect->pivot({0, 1});
    rect->anchoredPosition({100, -300});
    rect->sizeDelta({400, 200});
    return rect->gameObject()->AddComponent<Image>();
  }
  void Build() { Engine::BuildDrawList(list, nullptr); }
};

TEST_F(DrawLists, AnImageWithoutSpriteIsAFilledRectangleInPixelsFromTheTopLeft) {
  Image* image = MakeImage();
  image->color(Color{1, 0, 0, 1});
  Build();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].op, DrawOp::FillRect);
  ExpectRect(list.commands[0].rect, {100, 300, 400, 200});
  EXPECT_EQ(list.commands[0].sourceId, image->GetInstanceID());
  // Half the reference size both ways, so every pixel value halves: 100 becomes 50 and 400 becomes
  // 200.
  Engine::Screen::ReportSize(540, 960);
  Build();
  ExpectRect(list.commands[0].rect, {50, 150, 200, 100});
}

TEST_F(DrawLists, FilledImagesCutTheRectangleAndTheTextureTogether) {
  Engine::Sprite sprite(&texture);
  Image* image = MakeImage();
  image->sprite(&sprite);
  image->type(Image::Type::Filled);
  image->fillMethod(Image::FillMethod::Horizontal);
  image->fillAmount(0.6f);
  Build();
  ASSERT_EQ(list.commands.size(), 1u);
  // 0.6 of the width 400 is 240, and the texture is cut to the same 0.6 so that the picture is not
  // squeezed.
  ExpectRect(list.commands[0].rect, {100, 300, 240, 200});
  ExpectRect(list.commands[0].uv, {0, 0, 0.6f, 1});
  image->fillOrigin(static_cast<int>(Image::OriginHorizontal::Right));
  Build();
  // Filled from the right, the kept 240 ends at the old right edge: 100 + 400 - 240 = 260.
  ExpectRect(list.commands[0].rect, {260, 300, 240, 200});
  image->fillMethod(Image::FillMethod::Vertical);
  // The origin is a plain int read according to the fill method, so it is set again when the
  // method changes.
  image->fillOrigin(static_cast<int>(Image::OriginVertical::Bottom));
  image->fillAmount(0.25f);
  Build();
  // A quarter of 200 is 50, kept at the bottom: 300 + 150 = 450. The texture's bottom quarter
  // starts at 0.75, counted from the top.
  ExpectRect(list.commands[0].rect, {100, 450, 400, 50});
  ExpectRect(list.commands[0].uv, {0, 0.75f, 1, 0.25f});
  image->fillAmount(0);
  Build();
  // An empty fill gives no command at all, not one of zero width.
  EXPECT_TRUE(list.commands.empty());
}

TEST_F(DrawLists, RadialFillsCoverTheSweptShareOfTheRectangle) {
  Image* image = MakeImage();
  image->type(Image::Type::Filled);
  image->fillMethod(Image::FillMethod::Radial360);
  // 0.6 ends between two axes, where the way the angle is measured shows. On this 2:1 rectangle an
  // angle taken in pixels would cover about 43,600 of the 80,000 and fail; one taken in a square
  // and then stretched covers about 47,300, within 800 of the expected 48,000.
  for (const float amount : {0.25f, 0.6f, 1.0f}) {
    image->fillAmount(amount);
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    const auto& vertices = list.commands[0].vertices;
    ASSERT_EQ(vertices.size() % 3, 0u);
    float area = 0;
    for (std::size_t i = 0; i < vertices.size(); i += 3) {
      const auto a = vertices[i].position, b = vertices[i + 1].position, c = vertices[i + 2].position;
      // Half the cross product is a triangle's area; fabs makes the winding irrelevant, and
      // overlapping triangles would count twice.
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    // From the bottom, a quarter turn of a rectangle's centre covers a quarter of it, and so on.
    EXPECT_NEAR(area, 400 * 200 * amount, 400 * 200 * 0.01f) << amount;
  }
}

// A ring's radial fill swept from the centre covered its transparent middle, every pixel of it
// blended for nothing. Swept from the edge of the hole, the fill covers the band and its share of
// the turn, and no triangle reaches into the hole; a picture without a hole is swept as before.
TEST_F(DrawLists, ARingsRadialFillLeavesItsTransparentMiddleOut) {
  constexpr int kSize = 64;
  Engine::Texture ring{kSize, kSize};
  Engine::Texture disc{kSize, kSize};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The added 0.5 measures from the pixel's centre, which keeps both pictures symmetric about
      // (32, 32).
      const float distance =
          std::hypot(static_cast<float>(x) + 0.5f - kSize / 2.0f, static_cast<float>(y) + 0.5f - kSize / 2.0f);
      const Color shown = distance < kSize / 2.0f ? Color::white() : Color::clear();
      disc.SetPixel(x, y, shown);
      // The hole's radius is 0.3 * 64 = 19.2 pixels, and the band runs from there to 32.
      ring.SetPixel(x, y, distance >= kSize * 0.3f ? shown : Color::clear());
    }
  }
  EXPECT_EQ(disc.TransparentCentre(), 0.0f);
  // The band starts at 0.3 of the size from the centre: the hole is inside that, and most of it.
  EXPECT_LT(ring.TransparentCentre(), 0.3f - 1.0f / kSize);
  // The value is a share of the picture's size, here between 0.2 and about 0.284.
  EXPECT_GT(ring.TransparentCentre(), 0.2f);

  for (Engine::Texture* picture : {&ring, &disc}) {
    Engine::Sprite sprite(picture);
    Image* image = MakeImage();
    // A square image keeps the hole a circle, so one radius describes it.
    image->rectTransform()->sizeDelta({400, 400});
    image->sprite(&sprite);
    image->type(Image::Type::Filled);
    image->fillMethod(Image::FillMethod::Radial360);
    // In pixels the ring's hole is between 80 and 114 wide from the centre; the disc's is 0, which
    // makes the distance check below pass trivially and the expected area the plain share of the
    // square.
    const float hole = picture->TransparentCentre() * 400;
    for (const float amount : {0.3f, 1.0f}) {
      image->fillAmount(amount);
      Build();
      ASSERT_EQ(list.commands.size(), 1u);
      const auto& command = list.commands[0];
      const Engine::Vector2 centre = command.rect.center();
      float area = 0;
      for (std::size_t i = 0; i + 2 < command.vertices.size(); i += 3) {
        const auto a = command.vertices[i].position, b = command.vertices[i + 1].position,
                   c = command.vertices[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        for (const auto& v : {a, b, c}) EXPECT_GE((v - centre).magnitude(), hole - 0.01f);
      }
      // The square's share of the turn, less the hole's (a polygon just inside its circle).
      const float pi = 3.14159265f;
      // The tolerance is 3,200 square pixels. Covering even an 80-pixel hole at 0.3 of a turn
      // would add about 6,000, so that fill fails here.
      EXPECT_NEAR(area, (400 * 400 - pi * hole * hole) * amount, 400 * 400 * 0.02f) << amount;
    }
    // Removed before the next turn, which expects a single command, and before the sprite it was
    // given goes out of scope.
    Engine::Object::DestroyImmediate(image->gameObject());
  }
}

TEST_F(DrawLists, SlicedImagesKeepTheirBordersAndStretchTheMiddle) {
  Engine::Sprite sprite(&texture, Rect{0, 0, 64, 64}, {0.5f, 0.5f}, {16, 16, 16, 16});
  Image* image = MakeImage();
  image->sprite(&sprite);
  image->type(Image::Type::Sliced);
  Build();
  // Nine pieces, row by row from the top left: index 4 is the middle and 8 the last corner.
  ASSERT_EQ(list.commands.size(), 9u);
  ExpectRect(list.commands[0].rect, {100, 300, 16, 16});    // top-left corner
  // The borders take 16 on each side: 400 - 32 = 368 and 200 - 32 = 168. In the texture 16 of 64
  // is 0.25.
  ExpectRect(list.commands[4].rect, {116, 316, 368, 168});  // middle
  ExpectRect(list.commands[8].rect, {484, 484, 16, 16});    // bottom-right corner
  ExpectRect(list.commands[4].uv, {0.25f, 0.25f, 0.5f, 0.5f});
  image->fillCenter(false);
  Build();
  EXPECT_EQ(list.commands.size(), 8u);
}

TEST_F(DrawLists, PreserveAspectFitsTheSpriteByThePivot) {
  Engine::Sprite sprite(&texture);
  Image* image = MakeImage();
  image->sprite(&sprite);
  image->preserveAspect(true);
  Build();
  // A square sprite is limited by the height, 200, and the pivot at 0 leaves all the spare width
  // on the right.
  ExpectRect(list.commands[0].rect, {100, 300, 200, 200});  // pivot at the left
}

TEST_F(DrawLists, GroupAlphaMultipliesAndAMaskClipsItsChildren) {
  RectTransform* panel = Engine::CreateUiObject("Panel", canvas->rectTransform());
  panel->anchorMin({0, 0});
  panel->anchorMax({1, 1});
  // Stretched to the canvas and 200 smaller each way: 1080 - 200 = 880 and 1920 - 200 = 1720, with
  // a margin of 100 all round.
  panel->sizeDelta({-200, -200});
  auto* group = panel->gameObject()->AddComponent<Engine::CanvasGroup>();
  group->alpha(0.5f);
  panel->gameObject()->AddComponent<Engine::RectMask2D>();
  Image* image = MakeImage(panel);
  image->color(Color{1, 1, 1, 0.8f});
  Build();
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_EQ(list.commands[0].op, DrawOp::PushClip);
  ExpectRect(list.commands[0].rect, {100, 100, 880, 1720});
  // 0.8 of the image times 0.5 of the group.
  EXPECT_FLOAT_EQ(list.commands[1].color.a, 0.4f);
  EXPECT_EQ(list.commands[2].op, DrawOp::PopClip);
  // Outside the mask the image takes no pointer.
  EXPECT_EQ(Engine::RaycastAll({250, 1920 - 450}).size(), 1u);
  // The image now spans x from 50 to 450 while the mask starts at 100: x = 120 lies in both, x =
  // 70 only in the image.
  image->GetComponent<RectTransform>()->anchoredPosition({-50, -300});
  EXPECT_EQ(Engine::RaycastAll({120, 1920 - 450}).size(), 1u);
  EXPECT_TRUE(Engine::RaycastAll({70, 1920 - 450}).empty());
  // An invisible group draws nothing; an inactive object neither.
  group->alpha(0);
  Build();
  // The mask's push and pop remain; only the image's command goes.
  EXPECT_EQ(list.commands.size(), 2u);
  panel->gameObject()->SetActive(false);
  Build();
  EXPECT_TRUE(list.commands.empty());
}

TEST_F(DrawLists, ARawImageDrawsItsUvRectangleCountedFromTheBottom) {
  RectTransform* rect = Engine::CreateUiObject("Raw", canvas->rectTransform());
  auto* raw = rect->gameObject()->AddComponent<Engine::RawImage>();
  raw->texture(&texture);
  raw->uvRect({0, 0, 0.5f, 0.25f});
  Build();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].texture, &texture);
  // The lower quarter, given from the bottom, starts at 1 - 0.25 = 0.75 in the list's coordinates.
  ExpectRect(list.commands[0].uv, {0, 0.75f, 0.5f, 0.25f});
}

}  // namespace
