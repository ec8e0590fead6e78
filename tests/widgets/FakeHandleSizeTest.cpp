/*
 * Checks that a scrollbar value lands in the x of the wired handle's pivot and leaves y alone,
 * both through the callback and when a component first becomes active.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "widgets/FakeHandleSize.h"

namespace {

TEST(FakeHandleSize, TheScrollbarValueMovesThePivot) {
  Testing::TestRuntime rt;
  Engine::RectTransform* handle = Engine::CreateUiObject("Handle", nullptr);
  handle->pivot({0.7f, 0.25f});
  Engine::GameObject* bar = Engine::GameObject::Create("Bar");
  auto* fake = bar->AddComponent<FakeHandleSize>();
  fake->_handler = handle;
  fake->OnScrollBarValueChange(0.4f);
  EXPECT_EQ(handle->pivot().x, 0.4f);
  EXPECT_EQ(handle->pivot().y, 0.25f);

  // A new one starts at 0.
  Engine::GameObject* other = Engine::GameObject::Create("Other");
  // Deactivated before the component is added, so the handle is wired by the time activation
  // writes the starting pivot: x goes from 0.4 back to 0.
  other->SetActive(false);
  auto* fresh = other->AddComponent<FakeHandleSize>();
  fresh->_handler = handle;
  other->SetActive(true);
  EXPECT_EQ(handle->pivot().x, 0.0f);
  EXPECT_EQ(handle->pivot().y, 0.25f);
}

}  // namespace
