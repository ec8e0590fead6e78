#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/ui/ImmediateGui.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::DrawOp;

// Writes one label a frame from OnGUI, as a debug overlay does.
struct Overlay : Engine::Behaviour {
  Engine::GUIStyle style;
  void OnGUI() override { Engine::GUI::Label({700, 40, 300, 60}, "60 fps", style); }
};

TEST(ImmediateGui, LabelsFromOnGuiAreDrawnForTheirFrameOnly) {
  Testing::TestRuntime rt;
  Engine::Screen::ReportSize(1080, 1920);
  Engine::HeadlessRenderer renderer(1080, 1920);
  auto* overlay = Engine::GameObject::Create("Overlay")->AddComponent<Overlay>();
  overlay->style.fontSize = 30;
  overlay->style.alignment = Engine::TextAnchor::UpperRight;
  overlay->style.normal.textColor = Engine::Color{0, 1, 0, 1};
  overlay->style.clipping = Engine::TextClipping::Clip;
  rt.runtime->SetDrawHook([&renderer] { renderer.RenderFrame(); });
  rt.Frame();
  EXPECT_EQ(Engine::GUI::PendingCount(), 0);  // drawn and gone
  rt.runtime->SetDrawHook({});
  rt.Frame();
  EXPECT_EQ(Engine::GUI::PendingCount(), 1);
  const Engine::DrawList& list = renderer.RenderFrame();
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_EQ(list.commands[0].op, DrawOp::PushClip);
  const Engine::DrawCommand& text = list.commands[1];
  EXPECT_EQ(text.text, "60 fps");
  EXPECT_EQ(text.font.pixelSize, 30);
  EXPECT_NEAR(text.rect.xMax(), 1000, 1.0f);  // right-aligned in its rectangle
  EXPECT_EQ(text.color, (Engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(list.commands[2].op, DrawOp::PopClip);
  // A frame without OnGUI labels of its own draws none of the old ones.
  overlay->enabled(false);
  rt.Frame();
  EXPECT_TRUE(renderer.RenderFrame().commands.empty());
}

}  // namespace
