// A state indicator fades in each time it is switched on: from nothing, eased out, whole after the
// state-change time, and again from nothing after it was switched off.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "scenes/Theme.h"
#include "scenes/UiMotion.h"
#include "tests/support/TestRuntime.h"

namespace {

TEST(FadeInOnEnable, EachShowingFadesInOverTheStateChangeTime) {
  Testing::TestRuntime rt;
  Engine::GameObject* part = Engine::GameObject::Create("Checking");
  part->SetActive(false);
  auto* fade = part->AddComponent<Scenes::Ui::FadeInOnEnable>();
  fade->duration = Scenes::Theme::kStateChangeSeconds;
  rt.Frame();

  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    part->SetActive(true);
    auto* group = part->GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    rt.Frame(0.05f);
    const float quarter = group->alpha();
    EXPECT_GT(quarter, 0.25f);  // eased out: more than a straight line a quarter of the way
    EXPECT_LT(quarter, 1.0f);
    rt.Frame(0.05f);
    EXPECT_GT(group->alpha(), quarter);
    rt.Frame(0.15f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    part->SetActive(false);
    rt.Frame();
  }
  EXPECT_FLOAT_EQ(fade->AlphaAfter(-1), 0.0f);
  fade->duration = 0;
  EXPECT_FLOAT_EQ(fade->AlphaAfter(0), 1.0f);  // no time: shown at once
}

}  // namespace
