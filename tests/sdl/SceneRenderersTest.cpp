#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::Color;

bool Near(const Color& p_a, const Color& p_b) {
  return std::fabs(p_a.r - p_b.r) < 0.03f && std::fabs(p_a.g - p_b.g) < 0.03f && std::fabs(p_a.b - p_b.b) < 0.03f;
}

struct SceneRenderers : ::testing::Test {
  SceneRenderers() { Engine::Screen::ReportSize(1080, 1920); }
  Testing::TestRuntime rt;
  Engine::HeadlessRenderer renderer{1080, 1920};
  // Half height 5 units over 1920 pixels: 192 pixels a unit, the origin in the middle.
  Engine::Camera* camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
};

TEST_F(SceneRenderers, ALineIsDrawnThroughItsPointsAtItsWidth) {
  Engine::GameObject* graph = Engine::GameObject::Create("Graph");
  auto* line = graph->AddComponent<Engine::LineRenderer>();
  line->SetPositions({{-2, 0, 0}, {2, 0, 0}});
  line->startWidth(0.1f);
  line->endWidth(0.1f);
  line->startColor(Color{1, 0, 0, 1});
  line->endColor(Color{1, 0, 0, 1});
  const Engine::DrawList& list = renderer.RenderFrame();
  const auto drawn = list.From(line->GetInstanceID());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NEAR(drawn[0]->rect.x, 540 - 384, 0.5f);
  EXPECT_NEAR(drawn[0]->rect.width, 768, 0.5f);
  EXPECT_NEAR(drawn[0]->rect.height, 19.2f, 0.5f);
  EXPECT_TRUE(Near(renderer.Pixel(540, 960), Color{1, 0, 0, 1}));
  EXPECT_TRUE(Near(renderer.Pixel(540, 990), Color::black()));
  EXPECT_TRUE(Near(renderer.Pixel(140, 960), Color::black()));

  // In local space under a parent scaled twice as wide, the line is twice as long.
  Engine::GameObject* scaler = Engine::GameObject::Create("Scaler");
  scaler->transform()->localScale({2, 1, 1});
  graph->transform()->SetParent(scaler->transform());
  line->useWorldSpace(false);
  const auto scaled = renderer.RenderFrame().From(line->GetInstanceID());
  ASSERT_EQ(scaled.size(), 1u);
  EXPECT_NEAR(scaled[0]->rect.width, 1536, 0.5f);
}

TEST_F(SceneRenderers, ASpriteIsDrawnAtItsPositionAndSize) {
  Engine::Texture texture(100, 50);
  texture.Fill(Color{0, 0, 1, 1});
  Engine::Sprite sprite(&texture);
  Engine::GameObject* object = Engine::GameObject::Create("Sprite");
  object->transform()->localPosition({1, 2, 0});
  object->AddComponent<Engine::SpriteRenderer>()->sprite(&sprite);
  renderer.RenderFrame();
  // 1 x 0.5 units centred at (1, 2): pixels x 636..828, y 528..624.
  EXPECT_TRUE(Near(renderer.Pixel(730, 576), Color{0, 0, 1, 1}));
  EXPECT_TRUE(Near(renderer.Pixel(620, 576), Color::black()));
  EXPECT_TRUE(Near(renderer.Pixel(730, 640), Color::black()));
}

}  // namespace
