/*
 * Drives the colour setter, the text and sprite wrappers, the popup and the sibling reorder
 * through their public members and checks what the engine objects show afterwards. Every test
 * holds a TestRuntime, directly or through ColorSetterScene, and has it in place before it creates
 * its first engine object. Most steps are direct calls with the result read back at once; in two
 * tests the engine sets off the work instead, through a camera render and a scene start. The
 * reorder tests also capture the log, since the warning text is part of what they check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "widgets/ColorSetter.h"
#include "widgets/ForceReorder.h"
#include "widgets/Generique.h"
#include "widgets/Popup.h"

namespace {

using Engine::Color;
using Haldor::UI::ColorSetter;

// Members are initialised before the constructor body runs, so rt is already up when the first
// object is created there. Creating the objects in member initialisers above rt would lose that
// order.
struct ColorSetterScene {
  ColorSetterScene() {
    setter = Engine::GameObject::Create("player colour")->AddComponent<ColorSetter>();
    text = Engine::CreateUiObject("label", nullptr)->gameObject()->AddComponent<Engine::Text>();
    image = Engine::CreateUiObject("ring", nullptr)->gameObject()->AddComponent<Engine::Image>();
    // The two alphas differ from each other and from the alpha of 1 painted first, so a kept alpha
    // cannot be mistaken for an overwritten one.
    text->color(Color{1, 1, 1, 0.5f});
    image->color(Color{1, 1, 1, 0.25f});
    // One list has its null entry last and the other has it first, so a setter that stopped at a
    // null instead of going on would leave the image unpainted.
    setter->ColorTexts = {text, nullptr};
    setter->ColorImage = {nullptr, image};
  }
  Testing::TestRuntime rt;
  ColorSetter* setter = nullptr;
  Engine::Text* text = nullptr;
  Engine::Image* image = nullptr;
};

TEST(ColorSetter, PaintsTextsAndImagesKeepingTheirAlpha) {
  ColorSetterScene scene;
  // IgnoreAlpha is left at its default here: red goes in with alpha 1, the text stays at 0.5 and
  // the image at 0.25, while _RenderColor takes the whole colour, alpha included.
  scene.setter->Color(Color{1, 0, 0, 1});
  EXPECT_EQ(scene.text->color(), (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(scene.image->color(), (Color{1, 0, 0, 0.25f})) << "missing entries are skipped";
  EXPECT_EQ(scene.setter->_RenderColor, (Color{1, 0, 0, 1}));

  scene.setter->IgnoreAlpha = false;
  scene.setter->Color(Color{0, 1, 0, 0.75f});
  EXPECT_EQ(scene.text->color(), (Color{0, 1, 0, 0.75f}));
  EXPECT_EQ(scene.image->color(), (Color{0, 1, 0, 0.75f}));
}

// The colour is painted only when it is not within the tolerance of the painted one; a target
// repainted by hand in between shows whether a set reached it.
TEST(ColorSetter, PaintsOnlyRealChanges) {
  ColorSetterScene scene;
  // Alpha has to reach the targets here, because two of the rows below differ from the colour
  // before them in alpha alone.
  scene.setter->IgnoreAlpha = false;
  const Color red{1, 0, 0, 1};
  const Color marker{0.2f, 0.2f, 0.2f, 0.2f};
  struct Case {
    Color next;
    bool painted = false;
  };
  // The rows run in order on one setter and each is judged against what the earlier ones painted,
  // so moving a row changes the expected results. The fourth is 0.000004 away from the painted
  // alpha of 0.999 and is skipped; the third was 0.001 away from 1 and is painted.
  const Case cases[] = {
      {red, true},
      {red, false},                        // same colour again
      {Color{1, 0, 0, 0.999f}, true},      // only alpha, by 0.001
      {Color{1, 0, 0, 0.999004f}, false},  // within the tolerance
      {Color{1, 0.5f, 0, 0.999f}, true},
  };
  for (const Case& c : cases) {
    scene.text->color(marker);
    scene.setter->Color(c.next);
    // The getter must answer with the colour just set even for the rows that paint nothing.
    EXPECT_EQ(scene.setter->Color(), c.next);
    EXPECT_EQ(scene.text->color() != marker, c.painted)
        << c.next.r << "," << c.next.g << "," << c.next.b << "," << c.next.a;
  }
}

TEST(ColorSetter, AColourWrittenDirectlyIsPaintedBeforeTheCameraRenders) {
  ColorSetterScene scene;
  auto* camera = scene.setter->gameObject()->AddComponent<Engine::Camera>();
  // Writing the field goes round the setter function, so the text must still have its old colour
  // on the next line; the render of the camera on the same object is what brings the new one out.
  scene.setter->_Color = Color{0, 0, 1, 1};
  EXPECT_NE(scene.text->color(), (Color{0, 0, 1, 0.5f}));
  camera->Render();
  EXPECT_EQ(scene.text->color(), (Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(scene.setter->_RenderColor, (Color{0, 0, 1, 1}));
}

TEST(GeneriqueText, ShowsItsObjectExactlyWhileTheTextIsNotEmpty) {
  Testing::TestRuntime rt;
  Haldor::UI::GeneriqueText none;
  // With no Text_Target the write is dropped and the getter answers with an empty string.
  none.Text("ignored");
  EXPECT_EQ(none.Text(), "");

  Haldor::UI::GeneriqueText title;
  title.Text_Target = Engine::CreateUiObject("title", nullptr)->gameObject()->AddComponent<Engine::Text>();
  // The empty text goes first so that the later one has to switch the object back on, not merely
  // leave it on.
  title.Text("");
  EXPECT_FALSE(title.Text_Target->gameObject()->activeSelf());
  title.Text("No Wi-Fi");
  EXPECT_TRUE(title.Text_Target->gameObject()->activeSelf());
  EXPECT_EQ(title.Text(), "No Wi-Fi");
}

TEST(GeneriqueSprite, ShowsItsObjectExactlyWhileASpriteIsSet) {
  Testing::TestRuntime rt;
  Haldor::UI::GeneriqueSprite none;
  EXPECT_EQ(none.Sprite(), nullptr);

  auto texture = std::make_unique<Engine::Texture>(4, 4);
  // The sprite gets a raw pointer, so the texture is declared before it and, locals being
  // destroyed in reverse order, outlives it.
  Engine::Sprite sprite(texture.get());
  Haldor::UI::GeneriqueSprite icon;
  icon.Image = Engine::CreateUiObject("icon", nullptr)->gameObject()->AddComponent<Engine::Image>();
  icon.Sprite(&sprite);
  EXPECT_TRUE(icon.Image->gameObject()->activeSelf());
  EXPECT_EQ(icon.Sprite(), &sprite);
  icon.Sprite(nullptr);
  EXPECT_FALSE(icon.Image->gameObject()->activeSelf());
  EXPECT_EQ(icon.Sprite(), nullptr);
}

TEST(Popup, OpensThroughItsStateMachineAndKeepsOneClickListener) {
  Testing::TestRuntime rt;
  Engine::GameObject* object = Engine::CreateUiObject("popup", nullptr)->gameObject();
  auto* popup = object->AddComponent<Haldor::UI::Popup>();
  EXPECT_FALSE(popup->IsOpen()) << "no state machine yet";
  EXPECT_EQ(popup->OnClick(), nullptr) << "no button yet";
  // Setting a handler with no button must simply return; there is no event yet to look at
  // afterwards.
  popup->OnClick([] {});

  auto* machine = Engine::Assets::Create<Engine::AnimatorController>("popup machine");
  // The parameter name has to match the one the popup uses: the test sets the state through IsOpen
  // and reads it back from the animator as "isOpen".
  machine->AddParameter("isOpen", Engine::AnimatorControllerParameterType::Bool);
  machine->AddState("Closed");
  popup->OpenAnimator = object->AddComponent<Engine::Animator>();
  popup->OpenAnimator->runtimeAnimatorController(machine);
  popup->IsOpen(true);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_TRUE(popup->OpenAnimator->GetBool("isOpen"));
  popup->IsOpen(false);
  EXPECT_FALSE(popup->IsOpen());

  object->AddComponent<Engine::Button>();
  int first = 0;
  int second = 0;
  popup->OnClick()->AddListener([&] { ++first; });
  // Passing a handler replaces the listeners, while AddListener on the event adds to them. The
  // count of 1 does not say which one stayed, so the click is invoked too: first stays 0 and
  // second becomes 1.
  popup->OnClick([&] { ++second; });
  ASSERT_EQ(popup->OnClick()->ListenerCount(), 1u);
  popup->OnClick()->Invoke();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(ForceReorder, PutsTheListedSiblingsInOrderAndLogsEachMove) {
  Testing::TestRuntime rt;
  Engine::LogCapture log;
  Engine::Transform* parent = Engine::GameObject::Create("players")->transform();
  Engine::Transform* a = Engine::GameObject::Create("A", parent)->transform();
  Engine::Transform* b = Engine::GameObject::Create("B", parent)->transform();
  Engine::Transform* c = Engine::GameObject::Create("C", parent)->transform();
  auto* reorder = parent->gameObject()->AddComponent<ForceReorder>();
  // From A, B, C, moving C from position 2 to 0 gives C, A, B. A and B are then already in place,
  // hence a single warning for three entries.
  reorder->transformOrder = {c, a, b};
  reorder->ReOrderPlayers();

  EXPECT_EQ(parent->GetChild(0), c);
  EXPECT_EQ(parent->GetChild(1), a);
  EXPECT_EQ(parent->GetChild(2), b);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "QXNEW-532 : Reorder "), 1) << log.Dump();
  EXPECT_TRUE(log.Contains("QXNEW-532 : Reorder C is in position 2, must be in position 0")) << log.Dump();

  b->SetAsFirstSibling();  // B, C, A
  // The null still takes up position 1. C moves from 1 to 0, giving C, B, A, and A is already at
  // 2, so this pass adds one warning and the total becomes 2.
  reorder->transformOrder = {c, nullptr, a};
  reorder->ReOrderPlayers();
  EXPECT_EQ(parent->GetChild(0), c);
  EXPECT_EQ(parent->GetChild(1), b);
  EXPECT_EQ(parent->GetChild(2), a) << "a missing entry is skipped, the others still placed";
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "QXNEW-532"), 2);
}

}  // namespace

namespace {

// Wired in a scene, the order is put right when the scene's objects come to life.
TEST(ForceReorder, RunsWhenItsSceneIsBuilt) {
  Testing::TestRuntime rt;
  Engine::LogCapture log;
  Engine::Transform* parent = nullptr;
  Engine::SceneManager::RegisterScene("Players", [&](Engine::Scene&) {
    parent = Engine::GameObject::Create("players")->transform();
    Engine::Transform* a = Engine::GameObject::Create("A", parent)->transform();
    Engine::Transform* b = Engine::GameObject::Create("B", parent)->transform();
    // The list is filled in after AddComponent has returned, so a reorder done while the component
    // was being added would find it empty.
    parent->gameObject()->AddComponent<ForceReorder>()->transformOrder = {b, a};
  });
  rt.runtime->Start();
  // An assertion that ends the test, because the checks below dereference parent, which stays null
  // unless Start() ran the scene's builder.
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->GetChild(0)->name(), "B");
  EXPECT_EQ(parent->GetChild(1)->name(), "A");
  EXPECT_TRUE(log.Contains("QXNEW-532 : Reorder B is in position 1, must be in position 0")) << log.Dump();
}

}  // namespace
