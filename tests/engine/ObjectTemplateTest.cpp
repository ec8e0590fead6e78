/*
 * Checks that a template runs its builder function anew for each copy and puts the result under
 * the requested parent. BuildRow supplies a small tree with an internal reference, which shows
 * whether copies share objects. Builders that are absent, throw or return null must give a null
 * result and one logged error each, without the exception reaching the caller.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::GameObject;

// A row with a label child it refers to, as a host button refers to its title.
struct Row : Engine::Behaviour {
  Engine::Ref<GameObject> label;
};

GameObject* BuildRow(Engine::Transform* p_parent) {
  GameObject* root = GameObject::Create("Row", p_parent);
  GameObject* label = GameObject::Create("Label", root->transform());
  // The reference is set to the label made in this very call, so two rows must not share one.
  root->AddComponent<Row>()->label = label;
  return root;
}

TEST(ObjectTemplates, EachCopyIsBuiltUnderItsParentWithItsOwnWiring) {
  Testing::TestRuntime rt;
  GameObject* list = GameObject::Create("List");
  Engine::ObjectTemplate row(BuildRow);
  // The typed form hands back the Row component rather than the built root.
  Row* first = row.Instantiate<Row>(list->transform());
  Row* second = row.Instantiate<Row>(list->transform());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(list->transform()->childCount(), 2);
  EXPECT_NE(first->label.Get(), second->label.Get());
  EXPECT_EQ(first->label->transform()->parent(), first->transform());
  EXPECT_EQ(second->transform()->GetSiblingIndex(), 1);
  // A root built elsewhere is moved under the parent.
  Engine::ObjectTemplate loose([](Engine::Transform*) { return GameObject::Create("Loose"); });
  // This builder ignores the parent it is given, so Instantiate has to attach the root itself.
  GameObject* moved = loose.Instantiate(list->transform());
  EXPECT_EQ(moved->transform()->parent(), list->transform());
}

TEST(ObjectTemplates, AnEmptyOrFailingTemplateCreatesNothingAndSaysSo) {
  Testing::TestRuntime rt;
  Engine::LogCapture log;
  Engine::ObjectTemplate empty;
  EXPECT_EQ(empty.Instantiate(), nullptr);
  Engine::ObjectTemplate failing([](Engine::Transform*) -> GameObject* { throw std::runtime_error("no sprite"); });
  EXPECT_EQ(failing.Instantiate(), nullptr);
  Engine::ObjectTemplate nothing([](Engine::Transform*) -> GameObject* { return nullptr; });
  EXPECT_EQ(nothing.Instantiate(), nullptr);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3);
}

}  // namespace
