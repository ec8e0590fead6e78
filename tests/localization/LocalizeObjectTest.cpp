/*
 * Checks three components that show or hide child objects. LocalizeSKU and LocalizePlatform work
 * from a list of pairs and a Default, while LocalizedObject goes by the names of the children.
 * Their choice comes from GameGlobals and ConsoleSelection, which outlive a single test. A test
 * sets these, builds a small tree, lets the component act through a frame or an activation, and
 * then reads activeSelf.
 */
#include <gtest/gtest.h>

#include "app/ConsoleSelection.h"
#include "app/GameGlobals.h"
#include "localization/LocalizePlatform.h"
#include "localization/LocalizeSKU.h"
#include "localization/LocalizedObject.h"
#include "platform/engine/GameObject.h"
#include "tests/support/TestRuntime.h"

using Engine::GameObject;

namespace {

// Puts the shared targets into a known state before each test and back again afterwards, so that a
// platform or console set by one test cannot leak into the next.
class Variants : public ::testing::Test {
 protected:
  Variants() {
    GameGlobals::Instance().PlatformTarget(Platform::PS4);
    GameGlobals::Instance().SKUTarget(SKU::QX);
    ConsoleSelection::SelectedConsole(Console::None);
  }
  ~Variants() override {
    GameGlobals::Instance().PlatformTarget(Platform::PS4);
    GameGlobals::Instance().SKUTarget(SKU::QX);
    ConsoleSelection::SelectedConsole(Console::None);
  }
  static GameObject* Child(GameObject* p_parent, const char* p_name) {
    return GameObject::Create(p_name, p_parent->transform());
  }
  Testing::TestRuntime rt;
};

TEST_F(Variants, NoSkuMatchShowsTheDefaultOnly) {
  GameObject* root = GameObject::Create("Logo");
  GameObject* zep = Child(root, "Zep");
  GameObject* rw = Child(root, "Rw");
  GameObject* fallback = Child(root, "Default");
  // Starts hidden, so the test passes only if the component really turns it on. The two other
  // children start shown for the opposite reason.
  fallback->SetActive(false);
  auto* localize = root->AddComponent<LocalizeSKU>();
  localize->LocalizedObjects = {PairSKU(SKU::ZEP, zep), PairSKU(SKU::RW, rw)};
  localize->Default = fallback;
  // The pairs and the Default are filled in after AddComponent, so the choice has to fall later,
  // in this first frame. The SKU is QX, which neither pair names.
  rt.Frame();
  EXPECT_FALSE(zep->activeSelf());
  EXPECT_FALSE(rw->activeSelf());
  EXPECT_TRUE(fallback->activeSelf());
}

TEST_F(Variants, EveryMatchingPlatformPairIsShownAndTheDefaultHidden) {
  GameGlobals::Instance().PlatformTarget(Platform::XB1);
  GameObject* root = GameObject::Create("Logo");
  GameObject* first = Child(root, "First");
  GameObject* second = Child(root, "Second");
  GameObject* other = Child(root, "Other");
  GameObject* fallback = Child(root, "Default");
  first->SetActive(false);
  second->SetActive(false);
  auto* localize = root->AddComponent<LocalizePlatform>();
  // Two pairs name XB1, and both objects must appear: the search does not stop at the first match.
  // The last pair has no object and must pass without a fault.
  localize->LocalizedObjects = {PairPlatform(Platform::XB1, first), PairPlatform(Platform::PS4, other),
                                PairPlatform(Platform::XB1, second), PairPlatform(Platform::ALL, nullptr)};
  localize->Default = fallback;
  rt.Frame();
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_FALSE(other->activeSelf());
  EXPECT_FALSE(fallback->activeSelf());
}

TEST_F(Variants, ThePlatformIsDecidedOnceAtStart) {
  GameObject* root = GameObject::Create("Logo");
  GameObject* ps4 = Child(root, "Ps4");
  auto* localize = root->AddComponent<LocalizePlatform>();
  localize->LocalizedObjects = {PairPlatform(Platform::PS4, ps4)};
  rt.Frame();
  EXPECT_TRUE(ps4->activeSelf());
  GameGlobals::Instance().PlatformTarget(Platform::PC);
  // Switching the root off and on activates it again but does not repeat the choice, so the PS4
  // child stays shown although the platform is now PC. LocalizedObject differs: it chooses again
  // on each activation.
  root->SetActive(false);
  root->SetActive(true);
  rt.Frame();
  EXPECT_TRUE(ps4->activeSelf());
}

struct ConsoleCase {
  const char* name;
  Console selected;
  std::vector<bool> shown;  // Logo_Xbox, Logo_Switch, ps4_logo, SteamLogo
};
void PrintTo(const ConsoleCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class ConsoleChildren : public Variants, public ::testing::WithParamInterface<ConsoleCase> {};

// Children start half shown so that a console without a token visibly changes nothing.
TEST_P(ConsoleChildren, AreShownByTheSelectedConsoleEachTimeTheObjectIsActivated) {
  GameObject* root = GameObject::Create("Logos");
  // The root stays inactive while the tree is built, so the component acts only once the type and
  // the console are both set.
  root->SetActive(false);
  std::vector<GameObject*> children;
  for (const char* name : {"Logo_Xbox", "Logo_Switch", "ps4_logo", "SteamLogo"}) children.push_back(Child(root, name));
  children[1]->SetActive(false);
  children[3]->SetActive(false);
  root->AddComponent<LocalizedObject>()->localizationType = LocalizationType::Platform;
  ConsoleSelection::SelectedConsole(GetParam().selected);
  root->SetActive(true);
  for (std::size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i]->activeSelf(), GetParam().shown[i]) << children[i]->name();
  }
}

// A console with a matching child shows that child and hides the other three. PS5 and None match
// no child, and their rows repeat the starting state: first and third shown, second and fourth
// hidden.
INSTANTIATE_TEST_SUITE_P(Table, ConsoleChildren,
                         ::testing::Values(ConsoleCase{"XB1", Console::XB1, {true, false, false, false}},
                                           ConsoleCase{"Switch", Console::Switch, {false, true, false, false}},
                                           ConsoleCase{"PS4", Console::PS4, {false, false, true, false}},
                                           ConsoleCase{"Steam", Console::Steam, {false, false, false, true}},
                                           ConsoleCase{"PS5LeavesThemAlone", Console::PS5, {true, false, true, false}},
                                           ConsoleCase{
                                               "NoneLeavesThemAlone", Console::None, {true, false, true, false}}),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_F(Variants, AConsolePickedLaterIsFollowedOnTheNextActivation) {
  GameObject* root = GameObject::Create("Logos");
  GameObject* xbox = Child(root, "Logo_Xbox");
  GameObject* sw = Child(root, "Logo_Switch");
  ConsoleSelection::SelectedConsole(Console::XB1);
  // The root is active here, so the component acts during AddComponent: the checks follow with no
  // frame between. The type is left at its default, which must therefore follow the console.
  root->AddComponent<LocalizedObject>();
  EXPECT_TRUE(xbox->activeSelf());
  EXPECT_FALSE(sw->activeSelf());
  root->SetActive(false);
  // Picked while the root is inactive; the new console takes effect when the root is activated on
  // the next line.
  ConsoleSelection::SelectedConsole(Console::Switch);
  root->SetActive(true);
  EXPECT_FALSE(xbox->activeSelf());
  EXPECT_TRUE(sw->activeSelf());
}

TEST_F(Variants, SkuTypeShowsTheChildrenNamedSku) {
  GameObject* root = GameObject::Create("Banner");
  root->SetActive(false);
  GameObject* sku = Child(root, "Banner_sku");
  GameObject* plain = Child(root, "Banner");
  // Both children start in the state opposite to the expected one, so each check needs a real
  // change.
  sku->SetActive(false);
  root->AddComponent<LocalizedObject>()->localizationType = LocalizationType::Sku;
  root->SetActive(true);
  EXPECT_TRUE(sku->activeSelf());
  EXPECT_FALSE(plain->activeSelf());
}

}  // namespace
