/*
 * Checks what the objects behind a rendered picture keep, hand out and refuse. Materials and
 * render textures are tried as plain objects; cameras, line renderers and particle systems are
 * components, so their cases start a runtime first and attach them to game objects. Refusals are
 * read from return values, fallback values and the captured log, and lifetime is tested by
 * destroying a texture that a material still refers to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderers.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::Color;

TEST(Materials, HoldNamedColoursAndTextures) {
  Engine::Material material;
  EXPECT_FALSE(material.HasProperty("_Color"));
  // White is what an unset colour reads as, the property itself being absent.
  EXPECT_EQ(material.color(), Color::white());
  material.color(Color{1, 0, 0, 1});
  auto texture = std::make_unique<Engine::Texture>(4, 4);
  material.SetTexture("_EmissionMap", texture.get());
  EXPECT_TRUE(material.HasProperty("_Color"));
  EXPECT_EQ(material.GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(material.GetTexture("_EmissionMap"), texture.get());
  EXPECT_EQ(material.mainTexture(), nullptr);
  // The material does not keep the texture alive: once the owner lets go, the lookup gives null,
  // not a dangling pointer.
  texture.reset();
  EXPECT_EQ(material.GetTexture("_EmissionMap"), nullptr);
}

TEST(RenderTextures, ChangeSizeOnlyWhileReleasedAndBlitStretches) {
  Engine::LogCapture log;
  Engine::RenderTexture target(2, 2);
  EXPECT_TRUE(target.Create());
  EXPECT_FALSE(target.SetSize(4, 4));
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
  target.Release();
  EXPECT_TRUE(target.SetSize(4, 4));
  EXPECT_EQ(target.width(), 4);
  Engine::RenderTexture::active(&target);
  EXPECT_EQ(Engine::RenderTexture::active(), &target);

  Engine::Texture source(2, 1);
  source.SetPixel(0, 0, Color{1, 0, 0, 1});
  source.SetPixel(1, 0, Color{0, 0, 1, 1});
  const auto before = target.version();
  Engine::Graphics::Blit(source, target);
  EXPECT_GT(target.version(), before);
  // The 2 x 1 source is stretched over 4 x 4, so its red pixel fills columns 0 and 1 and its blue
  // one columns 2 and 3; the two probes lie on either side of that edge, in different rows.
  EXPECT_EQ(target.GetPixel(1, 3), (Color{1, 0, 0, 1}));
  EXPECT_EQ(target.GetPixel(2, 0), (Color{0, 0, 1, 1}));
}

// Counts the hook on the camera's own object.
struct PreRenderCounter : Engine::Behaviour, Engine::IPreRenderHandler {
  int calls = 0;
  void OnPreRender() override { ++calls; }
};

TEST(Cameras, FollowTheScreenOrTheirTargetAndCallTheHookBeforeRendering) {
  Testing::TestRuntime rt;
  Engine::Screen::ReportSize(1080, 1920);
  Engine::GameObject* object = Engine::GameObject::Create("Camera");
  auto* camera = object->AddComponent<Engine::Camera>();
  auto* counter = object->AddComponent<PreRenderCounter>();
  EXPECT_NEAR(camera->aspect(), 1080.0f / 1920, 1e-6f);
  camera->rect({0, 0, 1, 0.5f});
  EXPECT_NEAR(camera->aspect(), 1080.0f / 960, 1e-6f);
  Engine::RenderTexture target(300, 100);
  camera->targetTexture(&target);
  // 300 / 100 = 3: the target's size replaces the screen's, and the half-height rect set above
  // does not enter.
  EXPECT_FLOAT_EQ(camera->aspect(), 3);
  std::vector<Engine::Camera*> heard;
  // The vector is declared before the subscription and so outlives it; the callback holds it by
  // reference.
  Engine::Subscription<Engine::Camera*> listening(Engine::Camera::onPreRender(),
                                                  [&heard](Engine::Camera* p_camera) { heard.push_back(p_camera); });
  Engine::Camera::RenderAll();
  EXPECT_EQ(counter->calls, 1);
  EXPECT_EQ(heard, (std::vector<Engine::Camera*>{camera}));
  // Disabling the counter silences its own hook; the camera still renders, so the listener hears
  // it a second time.
  counter->enabled(false);
  Engine::Camera::RenderAll();
  EXPECT_EQ(counter->calls, 1);
  EXPECT_EQ(heard.size(), 2u);
}

TEST(LineRenderers, KeepTheirPointsAndIgnoreIndicesOutOfRange) {
  Testing::TestRuntime rt;
  Engine::GameObject* graph = Engine::GameObject::Create("Graph");
  graph->transform()->localPosition({2, 0, 0});
  graph->transform()->localScale({3, 0.5f, 1});
  EXPECT_EQ(graph->transform()->localScale().x, 3);
  auto* line = graph->AddComponent<Engine::LineRenderer>();
  line->positionCount(3);
  line->SetPosition(1, {0.5f, 1, 0});
  // Three points leave 0 to 2 as valid indices: the write to 7 is dropped, and reading 7 gives the
  // zero vector.
  line->SetPosition(7, {9, 9, 9});
  EXPECT_EQ(line->GetPosition(1).y, 1);
  EXPECT_EQ(line->GetPosition(7), (Engine::Vector3{}));
  line->positionCount(1);
  EXPECT_EQ(line->GetPositions().size(), 1u);
}

// The system reaches the renderer on its own object only, not one on a child.
TEST(ParticleSystems, FindTheirRendererOnTheSameObjectAndItsTintIsAMaterialColour) {
  Testing::TestRuntime rt;
  Engine::GameObject* sparks = Engine::GameObject::Create("Sparks");
  auto* system = sparks->AddComponent<Engine::ParticleSystem>();
  Engine::GameObject* child = Engine::GameObject::Create("Child");
  child->transform()->SetParent(sparks->transform());
  child->AddComponent<Engine::ParticleSystemRenderer>();
  EXPECT_EQ(system->renderer(), nullptr);

  auto* renderer = sparks->AddComponent<Engine::ParticleSystemRenderer>();
  EXPECT_EQ(system->renderer(), renderer);
  EXPECT_EQ(renderer->material(), nullptr);
  Engine::Material material("Particles/Additive");
  renderer->material(&material);
  // The tint is a colour of its own beside the main one, which therefore still reads white below.
  material.SetColor(Engine::ParticleSystem::kTintColor, Color{0.5f, 0.25f, 1, 1});
  EXPECT_EQ(system->renderer()->material()->GetColor("_TintColor"), (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(material.color(), Color::white());
}

}  // namespace
