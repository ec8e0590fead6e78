/*
 * Renders to an off-screen 720 by 1280 surface and checks the result two ways: by the commands in
 * the draw list and by the pixels read back. Some tests build the sample scene and let RenderFrame
 * collect its commands; others fill a DrawList by hand and pass it to Render, which takes the
 * scene and the layout out of the question. The screen size is state shared with the layout, so
 * the fixture reports it before a test builds its scene. The caching tests compare counters before
 * and after a change, so their frames must run in the order written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Screen.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/sdl/TextureFiles.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawing.h"
#include "tests/sdl/SampleScene.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::Color;
using Engine::DrawCommand;
using Engine::DrawOp;
using Engine::Rect;
using Testing::SampleScene;

// Both sides are two thirds of the 1080 by 1920 canvas, so the scale factor is 2/3 on either axis
// and the expected positions below can be worked out by hand.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

std::filesystem::path Artefacts() {
  std::filesystem::path folder(COMPANION_TEST_ARTEFACTS);
  std::filesystem::create_directories(folder);
  return folder;
}

// Alpha is not compared, so a match says nothing about transparency. The default tolerance is
// about 7 steps of an 8-bit channel, room for rounding in blending and in the stored pixels.
bool Near(const Color& p_a, const Color& p_b, float p_tolerance = 0.03f) {
  return std::fabs(p_a.r - p_b.r) <= p_tolerance && std::fabs(p_a.g - p_b.g) <= p_tolerance &&
         std::fabs(p_a.b - p_b.b) <= p_tolerance;
}

// Where the layout puts an element on this screen, from its own rectangle.
Rect Expected(const Engine::Component* p_element) {
  const auto* rect = p_element->GetComponent<Engine::RectTransform>();
  const Rect canvas = rect->rectInCanvas();
  const float k = rect->scaleFactor();
  // Canvas y grows upwards and pixel y downwards, so the top edge on screen comes from yMax. A top
  // edge at 1400 canvas units gives 1280 - 1400 * 2/3 = 346.67, the y expected of the button.
  return {canvas.x * k, kHeight - canvas.yMax() * k, canvas.width * k, canvas.height * k};
}

// Half a pixel of slack on each side lets a rectangle snapped to whole pixels still count as
// inside.
bool Inside(const Rect& p_inner, const Rect& p_outer) {
  return p_inner.x >= p_outer.x - 0.5f && p_inner.y >= p_outer.y - 0.5f && p_inner.xMax() <= p_outer.xMax() + 0.5f &&
         p_inner.yMax() <= p_outer.yMax() + 0.5f;
}

// Pixels in the rectangle much brighter than the background: glyphs.
int BrightPixels(const Engine::HeadlessRenderer& p_renderer, const Rect& p_rect) {
  int count = 0;
  for (int y = static_cast<int>(p_rect.y); y < static_cast<int>(p_rect.yMax()); ++y) {
    for (int x = static_cast<int>(p_rect.x); x < static_cast<int>(p_rect.xMax()); ++x) {
      // Green alone stands for brightness, so this works for light glyphs and would also count a
      // bright green fill.
      if (p_renderer.Pixel(x, y).g > 0.6f) ++count;
    }
  }
  return count;
}

struct Headless : ::testing::Test {
  // Runs after the members below are constructed, so the runtime already exists when the size is
  // reported.
  Headless() { Engine::Screen::ReportSize(kWidth, kHeight); }
  Testing::TestRuntime rt;
  Engine::HeadlessRenderer renderer{kWidth, kHeight};
};

TEST_F(Headless, TheSampleSceneIsDrawnWhereTheLayoutPutsIt) {
  ASSERT_TRUE(renderer.ok());
  Engine::Screen::ReportSize(kWidth, kHeight);
  SampleScene scene;
  // The list is held by reference, so what is read from it is read before the second RenderFrame
  // further down.
  const Engine::DrawList& list = renderer.RenderFrame();
  ASSERT_TRUE(renderer.SavePng((Artefacts() / "sample-scene.png").string()));

  // The button: one rectangle where its layout says, drawn in the accent colour.
  const auto button = list.From(scene.buttonImage->GetInstanceID());
  // Asserted rather than expected, because button[0] is read below and an empty result must end
  // the test here.
  ASSERT_EQ(button.size(), 1u);
  const Rect buttonRect = Expected(scene.buttonImage);
  EXPECT_NEAR(buttonRect.x, 160, 0.01f);  // (1080 - 600) / 2 at 2/3 scale
  EXPECT_NEAR(buttonRect.y, 520 * 2.0f / 3, 0.01f);
  EXPECT_EQ(button[0]->rect, buttonRect);
  EXPECT_TRUE(Near(renderer.Pixel(static_cast<int>(buttonRect.x) + 6, static_cast<int>(buttonRect.center().y)),
                   SampleScene::kAccent));

  // Every line of every text inside its element's rectangle, and glyphs drawn there.
  for (const Engine::Text* text : {scene.french, scene.japanese, scene.label, scene.rowTexts[0], scene.rowTexts[3]}) {
    const auto lines = list.From(text->GetInstanceID());
    ASSERT_FALSE(lines.empty()) << text->text();
    const Rect bounds = Expected(text);
    for (const DrawCommand* line : lines) {
      EXPECT_EQ(line->op, DrawOp::Text);
      EXPECT_TRUE(Inside(line->rect, bounds)) << line->text;
      // The command alone would pass even if nothing were painted, so the pixels are counted too.
      EXPECT_GT(BrightPixels(renderer, line->rect), 50) << line->text;
    }
  }
  // The French title wraps into two lines at 72 units in Inter, none cut off; the Japanese line
  // fits on one.
  std::string joined;
  for (const DrawCommand* line : list.From(scene.french->GetInstanceID())) {
    // Lines are joined with one space, the one given up at the wrap, so a lost word or a cut-off
    // ending makes the joined text differ from the source.
    joined += (joined.empty() ? "" : " ") + line->text;
  }
  EXPECT_EQ(joined, scene.french->text());
  EXPECT_EQ(list.From(scene.french->GetInstanceID()).size(), 2u);
  EXPECT_EQ(list.From(scene.japanese->GetInstanceID()).size(), 1u);

  // The meter filled to 0.6: green up to 60 % of its width, the surface colour after.
  const Rect meter = Expected(scene.meter);
  const auto fill = list.From(scene.meter->GetInstanceID());
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_NEAR(fill[0]->rect.width, meter.width * 0.6f, 0.01f);
  const int row = static_cast<int>(meter.center().y);
  // The two samples lie 5 % of the width either side of the 60 % edge, close enough to catch a
  // wrong fill and far enough to miss edge blending.
  EXPECT_TRUE(Near(renderer.Pixel(static_cast<int>(meter.x + meter.width * 0.55f), row), SampleScene::kGood));
  EXPECT_TRUE(Near(renderer.Pixel(static_cast<int>(meter.x + meter.width * 0.65f), row), SampleScene::kSurface));

  // The slider at 0.3: its fill over 30 % of the track, the handle centred there.
  const Rect track = Expected(scene.slider);
  const auto sliderFill = list.From(scene.sliderFill->GetInstanceID());
  ASSERT_EQ(sliderFill.size(), 1u);
  EXPECT_NEAR(sliderFill[0]->rect.width, track.width * 0.3f, 0.01f);
  EXPECT_NEAR(Expected(scene.sliderHandle).center().x, track.x + track.width * 0.3f, 0.01f);
  const int sliderRow = static_cast<int>(track.center().y);
  EXPECT_TRUE(Near(renderer.Pixel(static_cast<int>(track.x + track.width * 0.15f), sliderRow), SampleScene::kAccent));
  EXPECT_TRUE(Near(renderer.Pixel(static_cast<int>(track.x + track.width * 0.6f), sliderRow), SampleScene::kSurface));

  // The scroll view: rows stacked by the layout from the top of the viewport, clipped by it.
  const Rect view = Expected(scene.viewport);
  const float k = 2.0f / 3;
  bool clipped = false;
  for (const auto& command : list.commands) {
    // The clip must equal the viewport's rectangle exactly, with no tolerance.
    clipped = clipped || (command.op == DrawOp::PushClip && command.rect == view);
  }
  EXPECT_TRUE(clipped);
  for (std::size_t i = 0; i < scene.rows.size(); ++i) {
    const auto drawn = list.From(scene.rows[i]->GetInstanceID());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0]->rect.x, view.x + 16 * k, 0.01f);
    // A row is 100 units high with a gap of 16, hence the step of 116 after a top padding of 16.
    // Row 1 starts 132 units down, which is 88 pixels. Rows past the viewport still have their
    // command; the clip is what hides them.
    EXPECT_NEAR(drawn[0]->rect.y, view.y + (16 + 116 * static_cast<float>(i)) * k, 0.02f);
    EXPECT_NEAR(drawn[0]->rect.width, 768 * k, 0.01f);
    EXPECT_NEAR(drawn[0]->rect.height, 100 * k, 0.01f);
  }
  EXPECT_TRUE(
      Near(renderer.Pixel(static_cast<int>(view.x + 20), static_cast<int>(view.y + 40)), SampleScene::kSurface));
  // Rows below the viewport are cut off.
  EXPECT_TRUE(Near(renderer.Pixel(static_cast<int>(view.x + 20), static_cast<int>(view.yMax() + 12)),
                   SampleScene::kBackground));

  // The panel at half alpha: half white over the background.
  const auto dimmed = list.From(scene.dimmed->GetInstanceID());
  ASSERT_EQ(dimmed.size(), 1u);
  EXPECT_FLOAT_EQ(dimmed[0]->color.a, 0.5f);
  // White at alpha 0.5 over an opaque background is the midpoint of the two colours, which Lerp at
  // 0.5 gives.
  const Color expected = Color::Lerp(SampleScene::kBackground, Color::white(), 0.5f);
  const Rect panel = Expected(scene.dimmed);
  EXPECT_TRUE(Near(renderer.Pixel(static_cast<int>(panel.center().x), static_cast<int>(panel.center().y)), expected));
  // Outside every element: the background.
  EXPECT_TRUE(Near(renderer.Pixel(10, kHeight - 10), SampleScene::kBackground));

  // Scrolled to the end, the last row sits above the viewport's bottom padding.
  scene.scroll->verticalNormalizedPosition(0);
  const Engine::DrawList& scrolled = renderer.RenderFrame();
  const auto last = scrolled.From(scene.rows.back()->GetInstanceID());
  ASSERT_EQ(last.size(), 1u);
  EXPECT_NEAR(last[0]->rect.yMax(), view.yMax() - 16 * k, 0.05f);
  ASSERT_TRUE(renderer.SavePng((Artefacts() / "sample-scene-scrolled.png").string()));
}

TEST_F(Headless, AnUnchangedTextIsNotLaidOutOrRasterisedAgain) {
  SampleScene scene;
  renderer.RenderFrame();
  // Taken after the first frame, so the work of the initial build is not counted. The layout and
  // rectangle counters are static, which is why differences are checked and not totals.
  const auto layouts = Engine::Text::LayoutCount();
  const auto rasterised = renderer.stats().textRasterisations;
  const auto computed = Engine::RectTransform::ComputeCount();
  for (int i = 0; i < 5; ++i) {
    // The fill goes from 0 to 0.4 and differs on each pass, so these frames have something to
    // redraw. With an unchanged scene they would be skipped and the equal counters would prove
    // nothing.
    scene.meter->fillAmount(0.1f * static_cast<float>(i));
    renderer.RenderFrame();
  }
  EXPECT_EQ(Engine::Text::LayoutCount(), layouts);
  EXPECT_EQ(renderer.stats().textRasterisations, rasterised);
  EXPECT_EQ(Engine::RectTransform::ComputeCount(), computed);
  scene.label->text("Annuler");
  renderer.RenderFrame();
  EXPECT_EQ(Engine::Text::LayoutCount(), layouts + 1);
  EXPECT_EQ(renderer.stats().textRasterisations, rasterised + 1);
  // Nothing changed: the frame already on the surface is kept.
  const auto drawn = renderer.framesDrawn();
  renderer.RenderFrame();
  renderer.RenderFrame();
  EXPECT_EQ(renderer.framesDrawn(), drawn);
  // The count covers the renderer's whole life, so 2 also means that none of the seven frames
  // before these was skipped.
  EXPECT_EQ(renderer.framesSkipped(), 2);
}

TEST_F(Headless, APartialRedrawGivesTheSamePictureAsAFullOne) {
  SampleScene scene;
  renderer.RenderFrame();
  scene.meter->fillAmount(0.2f);
  scene.label->text("Annuler");
  scene.slider->value(0.9f);
  renderer.RenderFrame();
  EXPECT_EQ(renderer.framesPartial(), 1);
  // A new renderer has no earlier frame to build on, so it paints the same live scene in full. The
  // comparison is exact, pixel by pixel, since a tolerance could hide leftovers at the borders of
  // the redrawn areas.
  Engine::HeadlessRenderer fresh(kWidth, kHeight);
  fresh.RenderFrame();
  int different = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) different += renderer.Pixel(x, y) == fresh.Pixel(x, y) ? 0 : 1;
  }
  EXPECT_EQ(different, 0);
}

TEST_F(Headless, TexturesAreUploadedOnceAndAgainOnlyWhenTheyChange) {
  const auto path = (Artefacts() / "checker.png").string();
  {
    // A 2 x 2 picture written through a render, read back as a texture.
    Engine::HeadlessRenderer small(2, 2);
    Engine::DrawList list;
    auto& red = list.commands.emplace_back();
    // Red covers the left column and the clear colour leaves the right one blue. Both rows are
    // alike, so the checks after loading do not depend on which row comes first.
    red.rect = {0, 0, 1, 2};
    red.color = Color{1, 0, 0, 1};
    small.Render(list, Color{0, 0, 1, 1});
    ASSERT_TRUE(small.SavePng(path));
  }
  auto texture = Engine::LoadTexture(path);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 2);
  EXPECT_TRUE(Near(texture->GetPixel(0, 1), Color{1, 0, 0, 1}));
  EXPECT_TRUE(Near(texture->GetPixel(1, 0), Color{0, 0, 1, 1}));

  Engine::DrawList list;
  auto& image = list.commands.emplace_back();
  image.op = DrawOp::Image;
  image.rect = {100, 100, 200, 200};
  image.color = Color::white();
  // The command gets the bare pointer, so texture has to stay alive through the last Render of
  // this list.
  image.texture = texture.get();
  renderer.Render(list);
  renderer.Render(list);
  EXPECT_EQ(renderer.stats().textureUploads, 1u);
  // Each texel covers 100 by 100 pixels and the seams lie at 200. The samples sit near the outer
  // corners, away from any mixing at the seams. Pixel (290, 110) falls in texel (1, 0), the one
  // changed next.
  EXPECT_TRUE(Near(renderer.Pixel(120, 290), Color{1, 0, 0, 1}));
  EXPECT_TRUE(Near(renderer.Pixel(290, 110), Color{0, 0, 1, 1}));
  texture->SetPixel(1, 0, Color{0, 1, 0, 1});
  renderer.Render(list);
  EXPECT_EQ(renderer.stats().textureUploads, 2u);
  EXPECT_TRUE(Near(renderer.Pixel(290, 110), Color{0, 1, 0, 1}));

  Engine::LogCapture log;
  EXPECT_EQ(Engine::LoadTexture((Artefacts() / "missing.png").string()), nullptr);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
}

TEST_F(Headless, SvgPicturesAreDrawnAtTheSizeAsked) {
  const auto path = (Artefacts() / "icon.svg").string();
  {
    // The inner scope closes the stream, so the file is fully written before it is loaded.
    std::ofstream file(path);
    file
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
        << R"(<rect x="0" y="0" width="5" height="10" fill="#FF0000"/><rect x="5" y="0" width="5" height="10" fill="#00FF00"/></svg>)";
  }
  auto texture = Engine::LoadSvgTexture(path, 64, 64);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 64);
  EXPECT_EQ(texture->height(), 64);
  // The colours meet at x = 5 of 10, which is column 32 of 64; columns 10 and 54 are well inside
  // each half.
  EXPECT_TRUE(Near(texture->GetPixel(10, 32), Color{1, 0, 0, 1}));
  EXPECT_TRUE(Near(texture->GetPixel(54, 32), Color{0, 1, 0, 1}));
}

TEST_F(Headless, ClipRectanglesAndTrianglesAreDrawn) {
  Engine::DrawList list;
  // Each command is filled in before the next emplace_back, so nothing rests on a reference
  // surviving the growth of the list.
  auto& clip = list.commands.emplace_back();
  clip.op = DrawOp::PushClip;
  clip.rect = {0, 0, 100, 100};
  auto& fill = list.commands.emplace_back();
  fill.rect = {50, 50, 200, 200};
  fill.color = Color{1, 1, 1, 1};
  // The triangle lies wholly outside the clip, so its being visible also shows that the clip was
  // lifted.
  list.commands.emplace_back().op = DrawOp::PopClip;
  auto& triangle = list.commands.emplace_back();
  triangle.op = DrawOp::Triangles;
  triangle.vertices = {
      {{300, 300}, Color{0, 1, 0, 1}, {}}, {{400, 300}, Color{0, 1, 0, 1}, {}}, {{300, 400}, Color{0, 1, 0, 1}, {}}};
  renderer.Render(list);
  EXPECT_TRUE(Near(renderer.Pixel(75, 75), Color::white()));
  // Inside the filled square, which runs from 50 to 250, but beyond the clip's edge at 100, so the
  // black the surface was cleared to remains.
  EXPECT_TRUE(Near(renderer.Pixel(150, 150), Color::black()));
  EXPECT_TRUE(Near(renderer.Pixel(310, 310), Color{0, 1, 0, 1}));
  // The long side runs along x + y = 700. (310, 310) sums to 620 and is inside; (390, 390) sums to
  // 780 and is outside, though still within the triangle's bounding box.
  EXPECT_TRUE(Near(renderer.Pixel(390, 390), Color::black()));
}

}  // namespace
