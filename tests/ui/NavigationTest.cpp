// Keyboard navigation and the selection: the arrows move the selection between selectables, the
// submit key presses the selected one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "tests/ui/Pointer.h"

namespace {

using Engine::Button;
using Engine::MoveDirection;
using Engine::RectTransform;
using Engine::Selectable;
using Engine::Vector2;

// Two rows of three 200 x 100 buttons, 300 apart across and 200 apart down, around the centre;
// a slider below them.
struct Navigation : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
  std::vector<Button*> grid;
  // Round brackets matter: six zeros, where braces would make a list of the two values 6 and 0.
  std::vector<int> clicks = std::vector<int>(6, 0);
  Engine::Slider* slider = nullptr;

  // Buttons 0 to 2 form the upper row at y +100 and 3 to 5 the lower one at y -100, so index + 3
  // is straight below. The slider sits at -400, centred under buttons 1 and 4.
  Navigation() {
    for (int i = 0; i < 6; ++i) {
      RectTransform* rect = Engine::CreateUiObject("B" + std::to_string(i), canvas->rectTransform());
      rect->sizeDelta({200, 100});
      const int column = i % 3, row = i / 3;
      rect->anchoredPosition(
          {-300.0f + 300.0f * static_cast<float>(column), 100.0f - 200.0f * static_cast<float>(row)});
      rect->gameObject()->AddComponent<Engine::Image>();
      auto* button = rect->gameObject()->AddComponent<Button>();
      // The index is captured by value, since the loop variable is gone by the time a click
      // arrives. The captured this ties the listener to the fixture's counters.
      button->onClick().AddListener([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
      grid.push_back(button);
    }
    RectTransform* rect = Engine::CreateUiObject("Slider", canvas->rectTransform());
    rect->sizeDelta({800, 60});
    rect->anchoredPosition({0, -400});
    rect->gameObject()->AddComponent<Engine::Image>();
    slider = rect->gameObject()->AddComponent<Engine::Slider>();
    slider->value(0.5f);
    rt.Frame();
  }
  // Turns the selection into a number the tests can compare: the grid index, 6 for the slider, and
  // -1 for nothing or for an object outside these seven.
  int Selected() const {
    for (std::size_t i = 0; i < grid.size(); ++i) {
      if (events.currentSelectedGameObject() == grid[i]->gameObject()) return static_cast<int>(i);
    }
    return events.currentSelectedGameObject() == slider->gameObject() ? 6 : -1;
  }
};

TEST_F(Navigation, TheArrowsMoveTheSelectionToTheNearestSelectableThatWay) {
  struct Case {
    int from;
    MoveDirection way;
    int to;  // 6: the slider
  };
  // Where nothing lies in the direction the selection stays put; it neither wraps round nor gets
  // lost.
  const Case cases[] = {
      {0, MoveDirection::Right, 1}, {1, MoveDirection::Right, 2}, {2, MoveDirection::Right, 2},  // nothing further
      {2, MoveDirection::Down, 5},  {5, MoveDirection::Left, 4},  {4, MoveDirection::Up, 1},
      {3, MoveDirection::Left, 3},  {4, MoveDirection::Down, 6},  {6, MoveDirection::Up, 4},
      {0, MoveDirection::Up, 0},
  };
  for (const Case& c : cases) {
    // The cast gives both branches the common type Selectable*, which the conditional needs.
    // Selecting the start afresh keeps the cases independent of each other.
    Selectable* from = c.from == 6 ? static_cast<Selectable*>(slider) : grid[static_cast<std::size_t>(c.from)];
    from->Select();
    events.Move(c.way);
    EXPECT_EQ(Selected(), c.to) << "from " << c.from << " way " << static_cast<int>(c.way);
  }
}

TEST_F(Navigation, TheFirstKeySelectsTheFirstSelectedOrTheTopLeftAndSkipsWhatCannotBeSelected) {
  // With nothing selected a key only picks the starting point and takes no step; otherwise Down
  // would end at 3.
  events.Move(MoveDirection::Down);
  EXPECT_EQ(Selected(), 0) << "the top left";
  events.SetSelectedGameObject(nullptr);
  // A named first object wins over the top left, but only counts while nothing is selected, hence
  // the reset before it.
  events.firstSelectedGameObject(grid[4]->gameObject());
  events.Move(MoveDirection::Down);
  EXPECT_EQ(Selected(), 4);

  grid[4]->interactable(false);
  grid[1]->Select();
  events.Move(MoveDirection::Down);
  EXPECT_EQ(Selected(), 6) << "past the one that is not interactable";
  // The Engine prefix is needed because the fixture itself is called Navigation.
  Engine::Navigation none;
  none.mode = Engine::Navigation::Mode::None;
  grid[5]->navigation(none);
  // Button 4 is still not interactable from the step above, and 5 has just opted out, so the move
  // from 2 ends at the slider.
  grid[2]->Select();
  events.Move(MoveDirection::Down);
  EXPECT_EQ(Selected(), 6) << "not to the one without navigation";

  Engine::Navigation named;
  named.mode = Engine::Navigation::Mode::Explicit;
  named.selectOnRight = grid[0];
  grid[3]->navigation(named);
  grid[3]->Select();
  events.Move(MoveDirection::Right);
  EXPECT_EQ(Selected(), 0);
  grid[3]->Select();
  // Button 0 lies straight above, but explicit mode does not fall back to searching by position.
  events.Move(MoveDirection::Up);
  EXPECT_EQ(Selected(), 3) << "explicit: nothing named that way";

  // The selection is read straight after the object goes inactive, without a frame or an event in
  // between.
  grid[3]->gameObject()->SetActive(false);
  EXPECT_EQ(events.currentSelectedGameObject(), nullptr) << "an inactive selection is none";
}

TEST_F(Navigation, TheSelectedStateShowsItsTintAndAPressElsewhereClearsIt) {
  Engine::ColorBlock colors;
  colors.selectedColor = Engine::Color{0.2f, 0.4f, 0.6f, 1};
  // Without a fade the tint is final at once and can be compared in the same frame.
  colors.fadeDuration = 0;
  grid[0]->colors(colors);
  grid[0]->Select();
  EXPECT_EQ(grid[0]->currentSelectionState(), Selectable::SelectionState::Selected);
  EXPECT_EQ(grid[0]->targetGraphic()->tint(), colors.selectedColor);
  events.Move(MoveDirection::Right);
  EXPECT_EQ(grid[0]->currentSelectionState(), Selectable::SelectionState::Normal);
  EXPECT_EQ(grid[0]->targetGraphic()->tint(), colors.normalColor);
  EXPECT_EQ(grid[1]->currentSelectionState(), Selectable::SelectionState::Selected);

  // The button at 1 is centred at (540, 1060) on the 1080 x 1920 screen.
  Testing::Click(events, {540, 1060});
  EXPECT_EQ(Selected(), 1) << "a press on the selection keeps it";
  // This point is above the top row, which ends at y 1110, so the press hits no selectable.
  Testing::Click(events, {100, 1800});
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(grid[1]->currentSelectionState(), Selectable::SelectionState::Normal);
}

TEST_F(Navigation, SubmitPressesTheSelectionAndTheKeysAlongASliderStepIt) {
  events.Submit();
  EXPECT_EQ(clicks, std::vector<int>(6, 0)) << "nothing selected";
  grid[2]->Select();
  events.Submit();
  EXPECT_EQ(clicks[2], 1);
  EXPECT_EQ(grid[2]->currentSelectionState(), Selectable::SelectionState::Pressed);
  // Half a second passes in ten frames, enough for the pressed look of a submit to fall back, as
  // no pointer release will end it.
  rt.Frames(10, 0.05);
  EXPECT_EQ(grid[2]->currentSelectionState(), Selectable::SelectionState::Selected) << "the press look passes";
  grid[2]->interactable(false);
  events.Submit();
  EXPECT_EQ(clicks[2], 1);

  slider->Select();
  // One key press moves a tenth of the range: 0.5 to 0.6, then two back to 0.4. The selection
  // stays on the slider, since keys along its axis change the value.
  events.Move(MoveDirection::Right);
  EXPECT_FLOAT_EQ(slider->value(), 0.6f);
  events.Move(MoveDirection::Left);
  events.Move(MoveDirection::Left);
  EXPECT_FLOAT_EQ(slider->value(), 0.4f);
  slider->wholeNumbers(true);
  slider->maxValue(10);
  // With whole numbers a press steps by one instead of a tenth of the range, which brings the
  // former 0.4 to 1.
  events.Move(MoveDirection::Right);
  EXPECT_FLOAT_EQ(slider->value(), 1);
  EXPECT_EQ(Selected(), 6);

  RectTransform* rect = Engine::CreateUiObject("Toggle", canvas->rectTransform());
  rect->sizeDelta({100, 100});
  rect->anchoredPosition({0, 600});
  rect->gameObject()->AddComponent<Engine::Image>();
  auto* toggle = rect->gameObject()->AddComponent<Engine::Toggle>();
  toggle->Select();
  events.Submit();
  EXPECT_TRUE(toggle->isOn());
  events.Submit();
  EXPECT_FALSE(toggle->isOn());
}

}  // namespace
