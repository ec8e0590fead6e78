/*
 * Feeds pointer moves, presses and releases at screen positions to an event system and checks
 * which button is clicked, how its tint changes and who receives a drag. Targets are found through
 * sibling order, canvas sorting order and the canvas groups above them, so the tests change those
 * between clicks. Clicks and drags are checked straight after the pointer calls, while timed
 * fades, and a selection state changed through a group, are read after frames have run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "tests/ui/Pointer.h"

namespace {

using Engine::Button;
using Engine::Color;
using Engine::RectTransform;
using Engine::Vector2;

// Records the drag events it receives.
class DragRecorder : public Engine::Behaviour,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
 public:
  std::vector<std::string> events;
  // Position of the latest event of any of the three kinds; each overwrites the one before.
  Vector2 last;
  void OnBeginDrag(Engine::PointerEventData& p_event) override {
    events.emplace_back("begin");
    last = p_event.position;
  }
  void OnDrag(Engine::PointerEventData& p_event) override {
    events.emplace_back("drag");
    last = p_event.position;
  }
  void OnEndDrag(Engine::PointerEventData& p_event) override {
    events.emplace_back("end");
    last = p_event.position;
  }
};

struct PointerEvents : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  // The middle of a 1080 x 1920 screen, where a button at offset (0, 0) lies.
  const Vector2 centre{540, 960};

  // A 400 x 144 button centred at p_position (from the canvas centre), counting its clicks.
  Button* MakeButton(const std::string& p_name, RectTransform* p_parent, Vector2 p_position, int& p_clicks) {
    RectTransform* rect = Engine::CreateUiObject(p_name, p_parent);
    rect->sizeDelta({400, 144});
    rect->anchoredPosition(p_position);
    // The Image is the button's only graphic; tests read it back through targetGraphic() without
    // assigning it.
    rect->gameObject()->AddComponent<Engine::Image>();
    auto* button = rect->gameObject()->AddComponent<Button>();
    // The listener keeps a reference to the caller's counter, so the button must not be clicked
    // once that variable is gone.
    button->onClick().AddListener([&p_clicks] { ++p_clicks; });
    return button;
  }
  void Click(Vector2 p_at) { Testing::Click(events, p_at); }
};

TEST_F(PointerEvents, AButtonIsClickedOncePerPressAndReleaseOverIt) {
  int clicks = 0;
  MakeButton("Ok", canvas->rectTransform(), {}, clicks);
  Click(centre);
  EXPECT_EQ(clicks, 1);
  // The button reaches 200 sideways and 72 up and down from its centre, so (190, 60) is just
  // inside and (210, 0) just outside.
  Click(centre + Vector2{190, 60});
  EXPECT_EQ(clicks, 2);
  // Outside it, or pressed on it and released elsewhere: no click.
  Click(centre + Vector2{210, 0});
  events.PointerDown(centre);
  // The press hit the button but the release is 300 away, so the pair makes no click.
  events.PointerUp(centre + Vector2{0, 300});
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEvents, AnOverlayBlocksTheClickUnlessItsGroupLetsRaysThrough) {
  int clicks = 0;
  MakeButton("Ok", canvas->rectTransform(), {}, clicks);
  // Created after the button under the same parent, so it lies on top. Its half-transparent image
  // still takes the click.
  RectTransform* overlay = Engine::CreateStretched("Overlay", canvas->rectTransform());
  overlay->gameObject()->AddComponent<Engine::Image>()->color(Color{0, 0, 0, 0.5f});
  Click(centre);
  EXPECT_EQ(clicks, 0);
  auto* group = overlay->gameObject()->AddComponent<Engine::CanvasGroup>();
  group->blocksRaycasts(false);
  Click(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, AButtonUnderAGroupThatDoesNotBlockRaysIsNotHit) {
  int clicks = 0;
  RectTransform* panel = Engine::CreateStretched("Panel", canvas->rectTransform());
  panel->gameObject()->AddComponent<Engine::CanvasGroup>()->blocksRaycasts(false);
  MakeButton("Ok", panel, {}, clicks);
  Click(centre);
  EXPECT_EQ(clicks, 0);
  // The panel has no graphic of its own, so with the button passed over nothing is left to hit.
  EXPECT_EQ(Engine::EventSystem::Hit(centre), nullptr);
  // A child group that ignores its parents takes rays again.
  RectTransform* inner = Engine::CreateStretched("Inner", panel);
  auto* innerGroup = inner->gameObject()->AddComponent<Engine::CanvasGroup>();
  // Cuts the inner group off from the panel's blocksRaycasts(false), so its own setting counts.
  innerGroup->ignoreParentGroups(true);
  MakeButton("Inside", inner, {}, clicks);
  Click(centre);
  // Both buttons share the counter and the same spot: exactly 1 means that only the inner one was
  // clicked.
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, ANonInteractableButtonIsNotClickedAndShowsItsDisabledTint) {
  int clicks = 0;
  Button* button = MakeButton("Ok", canvas->rectTransform(), {}, clicks);
  Engine::ColorBlock colors = button->colors();
  // With no fade the new tint can be checked at once, without running a frame.
  colors.fadeDuration = 0;
  button->colors(colors);
  button->interactable(false);
  Click(centre);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->targetGraphic()->tint(), colors.disabledColor);
  button->interactable(true);
  auto* group = canvas->gameObject()->AddComponent<Engine::CanvasGroup>();
  // The button's own flag is true again here; the group above it alone must be enough to stop the
  // click.
  group->interactable(false);
  Click(centre);
  EXPECT_EQ(clicks, 0);
  // The click is refused before any frame, but the state and tint are checked after one has run.
  rt.Frame();
  EXPECT_EQ(button->currentSelectionState(), Engine::Selectable::SelectionState::Disabled);
  EXPECT_EQ(button->targetGraphic()->tint(), colors.disabledColor);
  group->interactable(true);
  rt.Frame();
  Click(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, TheTopmostOfTwoOverlappingButtonsGetsTheClick) {
  int below = 0, above = 0;
  MakeButton("Below", canvas->rectTransform(), {}, below);
  Button* top = MakeButton("Above", canvas->rectTransform(), {100, 0}, above);
  // In x the lower button covers -200 to 200 and the upper one -100 to 300, so 50 lies in both.
  Click(centre + Vector2{50, 0});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  // The first sibling is the lowest, which swaps the two.
  top->GetComponent<RectTransform>()->SetAsFirstSibling();
  Click(centre + Vector2{50, 0});
  EXPECT_EQ(below, 1);
  // A canvas of a higher sorting order is above both.
  int popup = 0;
  Engine::Canvas* popups = Engine::CreateCanvas("Popups", 5);
  MakeButton("Popup", popups->rectTransform(), {}, popup);
  Click(centre + Vector2{50, 0});
  EXPECT_EQ(popup, 1);
  // The popup took the last click alone: the two buttons below still have one each.
  EXPECT_EQ(below + above, 2);
}

TEST_F(PointerEvents, TheTintFollowsHoverPressAndReleaseAndFadesOverItsDuration) {
  int clicks = 0;
  Button* button = MakeButton("Ok", canvas->rectTransform(), {}, clicks);
  Engine::ColorBlock colors;
  colors.normalColor = Color{1, 1, 1, 1};
  colors.highlightedColor = Color{0.8f, 0.8f, 1, 1};
  colors.pressedColor = Color{0.5f, 0.5f, 0.5f, 1};
  colors.fadeDuration = 0;
  button->colors(colors);
  const Engine::Graphic* graphic = button->targetGraphic();
  events.PointerMove(centre);
  EXPECT_EQ(graphic->tint(), colors.highlightedColor);
  events.PointerDown(centre);
  EXPECT_EQ(graphic->tint(), colors.pressedColor);
  events.PointerUp(centre);
  // The pointer is still over the button after the release, so the tint returns to highlighted,
  // not normal.
  EXPECT_EQ(graphic->tint(), colors.highlightedColor);
  events.PointerMove(centre + Vector2{0, 500});
  EXPECT_EQ(graphic->tint(), colors.normalColor);

  // Changed while the pointer is away, so the next move onto the button starts a timed fade from
  // the normal colour.
  colors.fadeDuration = 0.1f;
  button->colors(colors);
  events.PointerMove(centre);
  EXPECT_EQ(graphic->tint(), colors.normalColor);  // the fade starts from where it was
  rt.Frame(0.05);
  rt.Frame(0.05);
  const Color halfway = graphic->tint();
  // Two frames of 0.05 add up to the whole duration, yet the tint must still be short of its
  // target of 0.8: the fade may not count both in full. Red is compared because it differs between
  // the two colours.
  EXPECT_LT(halfway.r, 1.0f);
  EXPECT_GT(halfway.r, 0.8f);
  rt.Frames(3, 0.05);
  // Three more frames are enough to finish, and the end colour is reached exactly.
  EXPECT_EQ(graphic->tint(), colors.highlightedColor);
}

TEST_F(PointerEvents, ADragBeginsPastTheThresholdStaysWithItsTargetAndCancelsTheClick) {
  RectTransform* list = Engine::CreateStretched("List", canvas->rectTransform());
  list->gameObject()->AddComponent<Engine::Image>();
  // The press lands on the row button, but the drag handlers are on its parent, the list, which
  // must get the events.
  auto* recorder = list->gameObject()->AddComponent<DragRecorder>();
  int clicks = 0;
  MakeButton("Row", list, {}, clicks);
  events.pixelDragThreshold(10);
  events.PointerDown(centre);
  // 6 is under the threshold of 10, so nothing is sent yet.
  events.PointerMove(centre + Vector2{0, 6});
  EXPECT_TRUE(recorder->events.empty());
  events.PointerMove(centre + Vector2{0, 12});
  events.PointerMove(centre + Vector2{0, 400});  // far off the button: the drag stays
  events.PointerUp(centre + Vector2{0, 420});
  // The move to 12 gives begin and a first drag, the move to 400 a second; the release at 420
  // gives a last drag for its new position and then end.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "drag", "drag", "drag", "end"}));
  EXPECT_EQ(recorder->last, (centre + Vector2{0, 420}));
  EXPECT_EQ(clicks, 0);
  // Below the threshold a press is still a click.
  events.PointerDown(centre);
  // (4, 4) is about 5.7 long, still under 10, so the press stays a click and the recorder keeps
  // its five events.
  events.PointerMove(centre + Vector2{4, 4});
  events.PointerUp(centre + Vector2{4, 4});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(recorder->events.size(), 5u);
}

}  // namespace
