/*
 * Drives toggles and sliders with simulated pointer input and checks their values, their graphics
 * and the notifications they send. The fixture puts controls on a canvas of 1080 x 1920 units,
 * whose centre is (540, 960) with y growing upwards; pointer positions are given in the same
 * units. Listeners append to local vectors or counters, so a test sees how often a control
 * reported as well as what it ended on. Steps within a test build on the state left by the earlier
 * ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "tests/ui/Pointer.h"

namespace {

using Engine::RectTransform;
using Engine::Vector2;

struct Controls : ::testing::Test {
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");

  // A null p_parent means the canvas itself. The anchors are left alone, so p_position counts from
  // the parent's centre, and the Image gives the box something a pointer can hit.
  RectTransform* Box(const char* p_name, RectTransform* p_parent, Vector2 p_position, Vector2 p_size) {
    RectTransform* rect = Engine::CreateUiObject(p_name, p_parent ? p_parent : canvas->rectTransform());
    rect->anchoredPosition(p_position);
    rect->sizeDelta(p_size);
    rect->gameObject()->AddComponent<Engine::Image>();
    return rect;
  }
  void Click(Vector2 p_at) { Testing::Click(events, p_at); }
};

TEST_F(Controls, TogglesFlipOnClickAndAGroupKeepsOneOn) {
  auto* group = canvas->gameObject()->AddComponent<Engine::ToggleGroup>();
  std::vector<Engine::Toggle*> toggles;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    RectTransform* rect = Box("Bullet", nullptr, {static_cast<float>(i * 200 - 200), 0}, {144, 144});
    RectTransform* check = Box("Check", rect, {}, {80, 80});
    // The check lies over the middle of its bullet; taken out of raycasting, it leaves the bullet
    // as the target of a click there.
    check->GetComponent<Engine::Image>()->raycastTarget(false);
    auto* toggle = rect->gameObject()->AddComponent<Engine::Toggle>();
    toggle->graphic(check->GetComponent<Engine::Image>());
    toggle->group(group);
    toggle->onValueChanged().AddListener([&changes, i](bool) { ++changes[static_cast<std::size_t>(i)]; });
    toggles.push_back(toggle);
  }
  const Vector2 centre{540, 960};
  Click(centre + Vector2{-200, 0});
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[0]->graphic()->enabled());
  // Turning the third toggle on makes the group turn the first one off, which notifies too: the
  // first has then changed twice, the second never and the third once.
  Click(centre + Vector2{200, 0});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_FALSE(toggles[0]->graphic()->enabled());
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(changes, (std::vector<int>{2, 0, 1}));
  // The last one on stays on; with switching off allowed it goes off.
  Click(centre + Vector2{200, 0});
  // The group refuses to switch off its last active toggle until allowSwitchOff is set.
  EXPECT_TRUE(toggles[2]->isOn());
  group->allowSwitchOff(true);
  Click(centre + Vector2{200, 0});
  EXPECT_FALSE(group->AnyTogglesOn());
  // Set from code without listeners hearing it.
  toggles[1]->SetIsOnWithoutNotify(true);
  // The group does learn of the silent change, although the listener's count stays at 0.
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Engine::Toggle*>{toggles[1]}));
  EXPECT_EQ(changes[1], 0);
}

TEST_F(Controls, DraggingASliderSetsItsValueAndEndsWithOneNotification) {
  RectTransform* rect = Box("Slider", nullptr, {}, {800, 60});
  RectTransform* fillArea = Engine::CreateStretched("Fill Area", rect);
  // The fill's own size is zero, so the width measured later comes from what the slider does to
  // it.
  RectTransform* fill = Box("Fill", fillArea, {}, {0, 0});
  RectTransform* handleArea = Engine::CreateStretched("Handle Area", rect);
  RectTransform* handle = Box("Handle", handleArea, {}, {60, 60});
  auto* slider = rect->gameObject()->AddComponent<Engine::Slider>();
  slider->fillRect(fill);
  slider->handleRect(handle);
  slider->minValue(0);
  slider->maxValue(100);
  std::vector<float> changes, ends;
  slider->onValueChanged().AddListener([&changes](float p_value) { changes.push_back(p_value); });
  slider->onEndDrag().AddListener([&ends](float p_value) { ends.push_back(p_value); });

  // The slider is 800 wide around x 540, so its track runs from 140 to 940 and 8 units of travel
  // are worth 1.
  const float left = 540 - 400;
  // At value 0 the handle covers x 110 to 170, so a press at 340 misses it; 200 of 800 units gives
  // 25.
  events.PointerDown({left + 200, 960});  // off the handle: jumps to 25
  EXPECT_NEAR(slider->value(), 25, 0.01f);
  EXPECT_NEAR(fill->rectInCanvas().width, 200, 0.01f);
  EXPECT_NEAR(handle->rectInCanvas().center().x, left + 200, 0.01f);
  // The pointer also moves 30 up, which a horizontal slider ignores: 600 of 800 gives 75.
  events.PointerMove({left + 600, 990});
  EXPECT_NEAR(slider->value(), 75, 0.01f);
  events.PointerMove({left + 900, 960});  // past the end: clamped
  EXPECT_FLOAT_EQ(slider->value(), 100);
  events.PointerUp({left + 900, 960});
  EXPECT_EQ(ends, (std::vector<float>{100}));
  EXPECT_EQ(changes, (std::vector<float>{25, 75, 100}));

  // Gripping the handle off its centre does not make it jump.
  slider->wholeNumbers(true);
  slider->value(50);
  // Value 50 puts the handle's centre at x 540, and the press at 560 is still on it. The offset of
  // 20 is kept during the drag: at 640 the centre goes to 620, which is 480 of 800 or 60, where
  // the bare pointer position would give 62.5.
  events.PointerDown({left + 400 + 20, 960});
  EXPECT_FLOAT_EQ(slider->value(), 50);
  events.PointerMove({left + 420 + 80, 960});
  EXPECT_FLOAT_EQ(slider->value(), 60);
  events.PointerUp({left + 420 + 80, 960});
  EXPECT_EQ(ends.size(), 2u);
  // A press without a drag is no end of drag; a non-interactable slider does not move.
  events.PointerDown({left + 100, 960});
  // The press at 240 misses the handle, now centred at 620, and so moves the value: 100 of 800 is
  // 12.5, rounded to 13. That is the value the disabled slider must still have below.
  events.PointerUp({left + 100, 960});
  EXPECT_EQ(ends.size(), 2u);
  slider->interactable(false);
  events.PointerDown({left + 700, 960});
  events.PointerMove({left + 750, 960});
  events.PointerUp({left + 750, 960});
  EXPECT_FLOAT_EQ(slider->value(), 13);
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(Controls, SliderDirectionsAndWholeNumbers) {
  RectTransform* rect = Box("Slider", nullptr, {}, {60, 800});
  RectTransform* fill = Box("Fill", rect, {}, {0, 0});
  auto* slider = rect->gameObject()->AddComponent<Engine::Slider>();
  slider->fillRect(fill);
  // The minimum is now at the top edge, y 1360, and the fill grows downwards from there.
  slider->direction(Engine::Slider::Direction::TopToBottom);
  slider->minValue(0);
  slider->maxValue(4);
  slider->wholeNumbers(true);
  // Rounded to 3, which is 0.75 of the range 0 to 4 and so 600 of the 800 units.
  slider->value(2.6f);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.75f);
  // Filled from the top: 600 units tall, reaching the top edge.
  EXPECT_NEAR(fill->rectInCanvas().height, 600, 0.01f);
  EXPECT_NEAR(fill->rectInCanvas().yMax(), 960 + 400, 0.01f);
  // Below the range, so clamped to the minimum.
  slider->value(-5);
  EXPECT_FLOAT_EQ(slider->value(), 0);
}

}  // namespace
