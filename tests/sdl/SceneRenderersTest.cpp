#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderers.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"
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

// A 2 x 1 unit quad at (1, 0) textured with a picture red on its left half, green on its right.
struct MeshScene : SceneRenderers {
  Engine::Texture picture{2, 1, Engine::FilterMode::Point};
  Engine::Mesh quad;
  Engine::Material material;
  Engine::GameObject* object = Engine::GameObject::Create("Screen");
  Engine::MeshRenderer* mesh = nullptr;

  MeshScene() {
    picture.SetPixel(0, 0, Color{1, 0, 0, 1});
    picture.SetPixel(1, 0, Color{0, 1, 0, 1});
    quad.SetQuad(2, 1);
    material.mainTexture(&picture);
    object->transform()->localPosition({1, 0, 0});
    object->AddComponent<Engine::MeshFilter>()->sharedMesh(&quad);
    mesh = object->AddComponent<Engine::MeshRenderer>();
    mesh->sharedMaterial(&material);
  }
};

TEST_F(MeshScene, AMeshIsDrawnWithItsMaterialsTextureAndColour) {
  renderer.RenderFrame();
  // x 0..2, y -0.5..0.5 units: pixels x 540..924, y 864..1056.
  EXPECT_TRUE(Near(renderer.Pixel(640, 960), Color{1, 0, 0, 1}));
  EXPECT_TRUE(Near(renderer.Pixel(820, 960), Color{0, 1, 0, 1}));
  EXPECT_TRUE(Near(renderer.Pixel(940, 960), Color::black()));
  EXPECT_TRUE(Near(renderer.Pixel(640, 1080), Color::black()));

  material.color(Color{1, 1, 1, 0.5f});
  object->transform()->localScale({1, 2, 1});
  renderer.RenderFrame();
  EXPECT_TRUE(Near(renderer.Pixel(640, 1040), Color{0.5f, 0, 0, 1})) << "taller, at half alpha over black";
  // Vertex colours multiply the texture; a mesh with a broken triangle draws the rest.
  quad.colors = {Color{0, 0, 1, 1}, Color{0, 0, 1, 1}, Color{0, 0, 1, 1}, Color{0, 0, 1, 1}};
  quad.triangles.insert(quad.triangles.end(), {0, 1, 99});
  material.color(Color::white());
  const auto& list = renderer.RenderFrame();
  ASSERT_EQ(list.From(mesh->GetInstanceID()).size(), 1u);
  EXPECT_EQ(list.From(mesh->GetInstanceID())[0]->vertices.size(), 6u);
  EXPECT_TRUE(Near(renderer.Pixel(640, 960), Color::black())) << "red times blue";
}

TEST_F(MeshScene, ACameraDrawsItsViewIntoItsTargetTextureThatARawImageShows) {
  // Looking from (2, 0) with half height 0.5, x 1.5..2.5: the quad's green right end on the
  // left half of the texture, the camera's blue beyond the quad's edge at 2.
  Engine::RenderTexture target(64, 64);
  target.Create();
  Engine::GameObject* eye = Engine::GameObject::Create("Preview Camera");
  eye->transform()->localPosition({2, 0, 0});
  auto* preview = eye->AddComponent<Engine::Camera>();
  preview->orthographicSize(0.5f);
  preview->targetTexture(&target);
  preview->backgroundColor(Color{0, 0, 1, 1});
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  Engine::RectTransform* shown = Engine::CreateUiObject("Preview", canvas->rectTransform());
  shown->anchoredPosition({0, 600});
  shown->sizeDelta({256, 256});
  shown->gameObject()->AddComponent<Engine::RawImage>()->texture(&target);

  renderer.RenderFrame();
  EXPECT_TRUE(Near(target.GetPixel(16, 32), Color{0, 1, 0, 1}));  // x 1.75: the quad's green half
  EXPECT_TRUE(Near(target.GetPixel(48, 32), Color{0, 0, 1, 1}));  // x 2.25: past the quad's edge
  EXPECT_TRUE(Near(target.GetPixel(16, 4), Color{0, 1, 0, 1}));   // the quad fills the view's height
  // The raw image at the screen's middle, 600 above it: 256 pixels wide from x 412.
  EXPECT_TRUE(Near(renderer.Pixel(412 + 64, 360), Color{0, 1, 0, 1}));
  EXPECT_TRUE(Near(renderer.Pixel(412 + 240, 360), Color{0, 0, 1, 1}));
  EXPECT_EQ(renderer.cameraTargets().drawn(), 1);

  // Nothing moved: the texture is left as it is, and the screen frame is skipped.
  const auto version = target.version();
  renderer.RenderFrame();
  EXPECT_EQ(target.version(), version);
  EXPECT_EQ(renderer.cameraTargets().skipped(), 1);
  EXPECT_EQ(renderer.framesSkipped(), 1);

  // The quad moves left by half a unit, out of the view: all blue, in the texture and on screen.
  object->transform()->localPosition({0.5f, 0, 0});
  renderer.RenderFrame();
  EXPECT_TRUE(Near(target.GetPixel(16, 32), Color{0, 0, 1, 1}));
  EXPECT_TRUE(Near(renderer.Pixel(412 + 64, 360), Color{0, 0, 1, 1}));
  EXPECT_EQ(renderer.cameraTargets().drawn(), 2);
  // The screen's own camera, without a target, shows the quad where it is now: red at x 0.
  EXPECT_TRUE(Near(renderer.Pixel(540, 960), Color{1, 0, 0, 1}));
}

TEST_F(SceneRenderers, ParticlesAreDrawnAsSquaresOfTheirSizeTintedByTheMaterial) {
  Engine::GameObject* object = Engine::GameObject::Create("Sparks");
  object->transform()->localPosition({-2, 0, 0});
  auto* system = object->AddComponent<Engine::ParticleSystem>();
  system->main.playOnAwake = false;
  system->main.startSpeed = 1;
  system->main.startSize = 0.5f;
  system->shape.angle = 0;
  system->shape.radius = 0;
  Engine::Material material;
  material.SetColor(Engine::ParticleSystem::kTintColor, Color{1, 0.5f, 0, 1});
  object->AddComponent<Engine::ParticleSystemRenderer>()->sharedMaterial(&material);
  rt.Frame();
  system->Emit(1);
  rt.Frame(0.5);  // up by half a unit
  const auto& list = renderer.RenderFrame();
  const auto drawn = list.From(object->GetComponent<Engine::ParticleSystemRenderer>()->GetInstanceID());
  ASSERT_EQ(drawn.size(), 1u);
  // Centred at (-2, 0.5): pixels (156, 864), 96 pixels a side.
  EXPECT_NEAR(drawn[0]->rect.x, 156 - 48, 0.5f);
  EXPECT_NEAR(drawn[0]->rect.y, 864 - 48, 0.5f);
  EXPECT_NEAR(drawn[0]->rect.width, 96, 0.5f);
  EXPECT_TRUE(Near(renderer.Pixel(156, 864), Color{1, 0.5f, 0, 1}));
  EXPECT_TRUE(Near(renderer.Pixel(156, 960), Color::black())) << "not where it was born";
}

}  // namespace
