// Cost of the scene renderers on the frame path: a particle effect of 500 particles moved on
// and turned into draw commands, a camera drawing into a 256 x 256 target texture while its
// view changes and while it stays, and an animator on a machine shared with many copies.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneDrawing.h"
#include "platform/ui/UiObjects.h"

namespace {

// Each call builds fresh options because the clock is a unique_ptr with a single owner. The fixed
// reachability answer keeps the machine's network state out of the runs.
Engine::RuntimeOptions ManualOptions() {
  Engine::RuntimeOptions options;
  options.clock = std::make_unique<Engine::ManualClock>();
  options.reachability = [] { return Engine::NetworkReachability::NotReachable; };
  return options;
}

void BM_ParticlesFrame(benchmark::State& p_state) {
  Engine::Runtime runtime(ManualOptions());
  Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
  Engine::GameObject* object = Engine::GameObject::Create("Sparks");
  auto* system = object->AddComponent<Engine::ParticleSystem>();
  // A rate of 100 per second over a lifetime of 5 seconds settles at 500 particles, exactly the
  // maximum set below, so the load stays level while it is measured.
  system->main.startLifetime = 5;
  system->main.maxParticles = 500;
  system->emission.rateOverTime = 100;
  object->AddComponent<Engine::ParticleSystemRenderer>();
  runtime.Step(1.0 / 60);
  // Six seconds is longer than one lifetime, so the effect is past its build-up before timing
  // starts.
  system->Simulate(6);  // full: 500 alive
  Engine::DrawList list;
  for (auto _ : p_state) {
    runtime.Step(1.0 / 60);
    // The list is reused across iterations; without clearing it, commands would pile up and each
    // frame would cost more than the last.
    list.Clear();
    Engine::AppendSceneRenderers(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  // Reported so that a reader can see the measured load was still there at the end of the run.
  p_state.counters["particles"] = system->particleCount();
}
// The unit affects only the console output; the table in bench/Main.cpp converts back to
// nanoseconds, here by a factor of 1e9 / 1e6 = 1000.
BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMicrosecond);

// A textured quad, a camera that draws into a texture, and a canvas image that shows this texture,
// shared by the moving and the still benchmark. Members are built in order, so runtime exists
// before object is created and is destroyed last. Components receive the addresses of members, so
// a scene must stay where it was built.
struct TargetScene {
  Engine::Runtime runtime{ManualOptions()};
  Engine::HeadlessRenderer renderer{540, 960};
  Engine::RenderTexture target{256, 256};
  Engine::Mesh quad;
  Engine::Texture picture{64, 64};
  Engine::Material material;
  Engine::GameObject* object = Engine::GameObject::Create("Quad");

  TargetScene() {
    picture.Fill(Engine::Color{0.2f, 0.8f, 0.4f, 1});
    quad.SetQuad(1, 1);
    material.mainTexture(&picture);
    object->AddComponent<Engine::MeshFilter>()->sharedMesh(&quad);
    object->AddComponent<Engine::MeshRenderer>()->sharedMaterial(&material);
    auto* camera = Engine::GameObject::Create("Preview")->AddComponent<Engine::Camera>();
    camera->orthographicSize(1);
    camera->targetTexture(&target);
    Engine::RectTransform* shown = Engine::CreateUiObject("Preview", Engine::CreateCanvas("Canvas")->rectTransform());
    shown->sizeDelta({512, 512});
    // Puts the camera's output on screen, so a frame covers both drawing into the target and
    // showing it.
    shown->gameObject()->AddComponent<Engine::RawImage>()->texture(&target);
    // Renders one frame during setup, so first-time work stays out of the timed loops.
    renderer.RenderFrame();
  }
};

void BM_CameraTargetMoving(benchmark::State& p_state) {
  TargetScene scene;
  float x = 0;
  for (auto _ : p_state) {
    // Steps x by 0.01 until it passes 0.5, then jumps back to -0.5. Two frames in a row never have
    // the same position, so the camera's picture changes every time.
    x = x > 0.5f ? -0.5f : x + 0.01f;
    scene.object->transform()->localPosition({x, 0, 0});
    benchmark::DoNotOptimize(scene.renderer.RenderFrame());
  }
  // Shows next to the time how many target draws the renderer counted, as a check that the moving
  // quad really caused them.
  p_state.counters["drawn"] = static_cast<double>(scene.renderer.cameraTargets().drawn());
}
BENCHMARK(BM_CameraTargetMoving)->Unit(benchmark::kMicrosecond);

void BM_CameraTargetStill(benchmark::State& p_state) {
  TargetScene scene;
  // Nothing in the scene changes between frames; the skipped counter below tells how often the
  // renderer could leave the target as it was.
  for (auto _ : p_state) benchmark::DoNotOptimize(scene.renderer.RenderFrame());
  p_state.counters["skipped"] = static_cast<double>(scene.renderer.cameraTargets().skipped());
}
BENCHMARK(BM_CameraTargetStill)->Unit(benchmark::kMicrosecond);

// 40 rows sharing one machine, each fading its own badge in and out.
void BM_SharedMachineFrame(benchmark::State& p_state) {
  Engine::Runtime runtime(ManualOptions());
  Engine::RectTransform* root = Engine::CreateCanvas("Canvas")->rectTransform();
  Engine::AnimatorController controller;
  controller.AddParameter("isOn", Engine::AnimatorControllerParameterType::Bool);
  Engine::PropertyChange on;
  // The property is addressed by the child's name rather than by object, which lets one controller
  // drive the badge of every row. The name must match the child created in the loop below.
  on.property = Engine::AnimatedProperty::Below("Badge", Engine::AnimatedPropertyKind::Alpha);
  on.value = {1};
  // Copies the property from on, so both states write the same alpha and differ only in its value.
  Engine::PropertyChange off = on;
  off.value = {0};
  controller.AddState("Off").motion = {off};
  controller.AddState("On").motion = {on};
  // The two transitions mirror each other on one parameter, so flipping isOn is enough to send a
  // row to its other state.
  controller.AddTransition("Off", "On", {{Engine::AnimatorConditionMode::If, "isOn", 0}});
  controller.AddTransition("On", "Off", {{Engine::AnimatorConditionMode::IfNot, "isOn", 0}});
  std::vector<Engine::Animator*> animators;
  for (int i = 0; i < 40; ++i) {
    Engine::RectTransform* row = Engine::CreateUiObject("Row", root);
    Engine::CreateUiObject("Badge", row)->gameObject()->AddComponent<Engine::Image>();
    auto* animator = row->gameObject()->AddComponent<Engine::Animator>();
    // All rows get the same controller address, while isOn is set and read through each animator.
    animator->runtimeAnimatorController(&controller);
    animators.push_back(animator);
  }
  // One step before timing keeps the animators' first update out of the measurement.
  runtime.Step(1.0 / 60);
  int frame = 0;
  for (auto _ : p_state) {
    // Every 15th frame, a quarter second of stepped time, flips rows 0, 3, ... 39: 14 of the 40.
    // The run therefore mixes rows that change state with rows that rest.
    if (++frame % 15 == 0) {
      for (std::size_t i = 0; i < animators.size(); i += 3)
        animators[i]->SetBool("isOn", !animators[i]->GetBool("isOn"));
    }
    runtime.Step(1.0 / 60);
  }
}
BENCHMARK(BM_SharedMachineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
