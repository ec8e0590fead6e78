/*
 * Checks how the diagnostic overlays turn style settings into pixels, what they draw, and how
 * typed audio samples set a graph's scale. Size tests report a screen size first and then read the
 * result, since fractions are resolved against that size. Drawing tests run a frame, so that OnGUI
 * hooks can queue their output, and then read the renderer's command list. Each test makes its own
 * TestRuntime before it touches the screen or creates objects.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "diagnostics/DebugInfo.h"
#include "diagnostics/TestDataAudio.h"
#include "diagnostics/VersionInfo.h"
#include "platform/engine/BuildInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "tests/support/TestRuntime.h"
#include "widgets/GraphData.h"

namespace {

// One font setting on one screen, with the whole number of pixels it must give.
struct FontCase {
  float fontSize;
  int width, height;
  int expected;
};
// GoogleTest finds this overload by the argument's type and uses it to describe the parameter in
// failures.
void PrintTo(const FontCase& p_case, std::ostream* p_out) {
  *p_out << p_case.fontSize << " on " << p_case.width << "x" << p_case.height;
}
class DebugStyleFontSize : public ::testing::TestWithParam<FontCase> {};

// The two overlays have separate style types that must agree on the size. The GUI style built for
// drawing must carry the resolved pixels, not the raw setting.
TEST_P(DebugStyleFontSize, PixelsOrAFractionOfTheSmallerSide) {
  const FontCase& c = GetParam();
  Testing::TestRuntime rt;
  Engine::Screen::ReportSize(c.width, c.height);
  VersionInfo::DebugStyle version;
  version.fontSize = c.fontSize;
  DebugInfo::DebugStyle overlay;
  overlay.fontSize = c.fontSize;
  EXPECT_EQ(version.FontSize(), c.expected);
  EXPECT_EQ(overlay.FontSize(), c.expected);
  EXPECT_EQ(overlay.GUIStyle().fontSize, c.expected);
}

// Settings up to 1 are a fraction of the smaller side, larger ones are pixels, and both lose their
// decimals: 0.02 × 1080 = 21.6 gives 21 in either orientation. Exactly 1 is still a fraction,
// giving 720, while 1.5 is already pixels and gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, DebugStyleFontSize,
                         ::testing::Values(FontCase{0.02f, 1080, 1920, 21}, FontCase{0.02f, 1920, 1080, 21},
                                           FontCase{15, 1080, 1920, 15}, FontCase{15, 320, 200, 15},
                                           FontCase{1, 720, 1280, 720}, FontCase{1.5f, 720, 1280, 1},
                                           FontCase{0, 720, 1280, 0}));

// Anchors are fractions of the screen; the expected rectangle is x, y, width and height in pixels.
struct AnchorCase {
  float minX, maxX, minY, maxY;
  Engine::Rect expected;  // on 1080 x 1920
};
void PrintTo(const AnchorCase& p_case, std::ostream* p_out) {
  *p_out << "x " << p_case.minX << ".." << p_case.maxX << " y " << p_case.minY << ".." << p_case.maxY;
}
class Anchors2DRect : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchors2DRect, ClampsFractionsAndSpans) {
  const AnchorCase& c = GetParam();
  Testing::TestRuntime rt;
  Engine::Screen::ReportSize(1080, 1920);
  VersionInfo::DebugStyle::Anchors2D anchors{c.minX, c.maxX, c.minY, c.maxY};
  EXPECT_EQ(anchors.Rect(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Anchors2DRect,
                         ::testing::Values(AnchorCase{0.5f, 0.25f, 0, 1, {540, 0, 0, 1920}},
                                           AnchorCase{0, 1, 0, 1, {0, 0, 1080, 1920}},
                                           AnchorCase{0.25f, 0.75f, 0.1f, 0.2f, {270, 192, 540, 192}},
                                           AnchorCase{-0.5f, 2, 1.5f, 3, {0, 1920, 1080, 1920}}));

// The two Anchors2D types differ in when they compute: the DebugInfo one stores its rectangle with
// the resolution it was made for, the VersionInfo one works it out on each call.
TEST(Anchors2D, TheOverlayKeepsItsRectangleUntilTheScreenChanges) {
  Testing::TestRuntime rt;
  Engine::Screen::ReportSize(1080, 1920);
  DebugInfo::DebugStyle::Anchors2D kept{0, 0.5f, 0, 0.5f};
  VersionInfo::DebugStyle::Anchors2D everyCall{0, 0.5f, 0, 0.5f};
  EXPECT_EQ(kept.Rect(), (Engine::Rect{0, 0, 540, 960}));
  EXPECT_EQ(kept.lastResolution, (Engine::Vector2{1080, 1920}));
  kept.MaxX = everyCall.MaxX = 1;  // a new fraction alone is not seen until a resize
  EXPECT_EQ(kept.Rect().width, 540);
  EXPECT_EQ(everyCall.Rect().width, 1080);
  // The new resolution no longer equals the stored one, so the rectangle is rebuilt and MaxX = 1
  // takes effect: 720 wide, and 0.5 × 1280 = 640 high.
  Engine::Screen::ReportSize(720, 1280);
  EXPECT_EQ(kept.Rect(), (Engine::Rect{0, 0, 720, 640}));
}

TEST(DebugInfo, StartsWithTheOverlaysStyles) {
  Testing::TestRuntime rt;
  auto* info = Engine::GameObject::Create("Debug")->AddComponent<DebugInfo>();
  EXPECT_EQ(info->NbFps, 10);
  EXPECT_EQ(info->MaxSizePersistent, 20);
  EXPECT_EQ(info->defaultStyle.FontColor, (Engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(info->defaultStyle.Align, Engine::TextAnchor::UpperLeft);
  EXPECT_EQ(info->defaultStyle.StringFormat, "{0}");
  EXPECT_EQ(info->persistentStyle.FontColor, (Engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(info->persistentStyle.Align, Engine::TextAnchor::LowerLeft);
  EXPECT_EQ(info->persistentStyle.StringFormat, "{1:000.000} : {0}");
  EXPECT_EQ(info->indexedStyle.FontColor, (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(info->indexedStyle.Align, Engine::TextAnchor::UpperRight);
  EXPECT_EQ(info->indexedStyle.StringFormat, "{0}[{1}]");
  for (const auto* style : {&info->defaultStyle, &info->persistentStyle, &info->indexedStyle}) {
    EXPECT_EQ(style->FontSize(), 15);
  }
  EXPECT_EQ(info->debugInputs, (std::vector<Engine::KeyCode>{Engine::KeyCode::D, Engine::KeyCode::JoystickButton2}));
}

// Every call of the overlay's interface leaves the log and the frame's drawing as they were.
TEST(DebugInfo, ItsOperationsChangeNothing) {
  Testing::TestRuntime rt;
  Engine::Screen::ReportSize(1080, 1920);
  Engine::HeadlessRenderer renderer(1080, 1920);
  Engine::GameObject::Create("Debug")->AddComponent<DebugInfo>();
  // The capture starts after the component is added, so the check covers the calls below and the
  // frame, not the set-up.
  const Engine::LogCapture log;
  DebugInfo::Log("frame");
  DebugInfo::Log("peer", 3);
  DebugInfo::Log("peer", std::string("host"));
  DebugInfo::LogPersistent("kept", true);
  DebugInfo::BeginProfile("poll", true);
  DebugInfo::EndProfile();
  DebugInfo::Clear();
  // A frame gives the overlay the chance to draw what it was told; both the pending GUI queue and
  // the rendered list must then be empty.
  rt.Frame();
  EXPECT_TRUE(log.Lines().empty()) << log.Dump();
  EXPECT_EQ(Engine::GUI::PendingCount(), 0);
  EXPECT_TRUE(renderer.RenderFrame().commands.empty());
}

// Calls Draw from inside the GUI hook. The pointer is not owned and must be set before the next
// frame, because OnGUI uses it unchecked.
struct VersionOverlay : Engine::Behaviour {
  VersionInfo* info = nullptr;
  void OnGUI() override { info->Draw(); }
};

TEST(VersionInfo, CarriesTheBuildsRevisionInItsStyle) {
  Testing::TestRuntime rt;
  Engine::Screen::ReportSize(1080, 1920);
  Engine::HeadlessRenderer renderer(1080, 1920);
  auto* go = Engine::GameObject::Create("Version");
  auto* info = go->AddComponent<VersionInfo>();
  EXPECT_EQ(info->ChangeSet, Engine::BuildInfo::Revision());
  EXPECT_EQ(info->style.FontSize(), 21);
  EXPECT_EQ(info->style.Align, Engine::TextAnchor::MiddleCenter);

  // Not drawn on its own; drawn, it is one centred green label of the change set.
  rt.Frame();
  EXPECT_TRUE(renderer.RenderFrame().commands.empty());
  // Full width and the bottom tenth of the screen: the label's centre is then expected at x = 540,
  // half of 1080.
  info->style.Anchors = {0, 1, 0.9f, 1};
  go->AddComponent<VersionOverlay>()->info = info;
  rt.Frame();
  const Engine::DrawList& list = renderer.RenderFrame();
  const Engine::DrawCommand* text = nullptr;
  // Other drawing operations are passed over; with several text commands the last one would be
  // kept.
  for (const auto& command : list.commands) {
    if (command.op == Engine::DrawOp::Text) text = &command;
  }
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, info->ChangeSet);
  EXPECT_EQ(text->font.pixelSize, 21);
  EXPECT_EQ(text->color, (Engine::Color{0, 1, 0, 1}));
  EXPECT_NEAR(text->rect.x + text->rect.width / 2, 540, 1.0f);
}

// Samples typed as text: a new text sets the waveform's fixed scale to the 16-bit range, once.
TEST(TestDataAudioString, ANewTextSetsTheSixteenBitScaleOnce) {
  Testing::TestRuntime rt;
  // The graph sits on another object and is never handed to the typed component, which must reach
  // it by itself.
  auto* graph = Engine::GameObject::Create("Line")->AddComponent<GraphData>();
  auto* typed = Engine::GameObject::Create("Typed")->AddComponent<TestDataAudioString>();
  rt.Frame();
  EXPECT_FLOAT_EQ(graph->MaxY, -1.0f);  // nothing typed yet
  typed->AudioInput = "0, 1200, -32000";
  rt.Frame();
  EXPECT_FLOAT_EQ(graph->MaxY, 32767.0f);
  EXPECT_EQ(typed->audioInput, "0, 1200, -32000");
  // A marker value: if the unchanged text were applied again, the next frame would put 32767 back.
  graph->MaxY = 1;
  rt.Frame();
  EXPECT_FLOAT_EQ(graph->MaxY, 1.0f);  // the same text again changes nothing
}

}  // namespace
