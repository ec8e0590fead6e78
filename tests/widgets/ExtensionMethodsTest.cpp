/*
 * Checks the general helpers for collections, enums, random picks, scene objects, textures,
 * cameras and timelines. Pure helpers are tested on plain values, often from a table, while scene
 * helpers run on a fixture that owns a runtime and a root object; the timeline tests extend that
 * fixture with a player. Much of the checking concerns edges: empty input, null objects, inactive
 * objects and values that match nothing. Two tests follow the shared 1x1 texture behind Clear,
 * whose last colour carries over from one call to the next.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BehaviourManager.h"
#include "platform/animation/Timeline.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"
#include "widgets/ExtensionMethods.h"
#include "widgets/TimelineExtensions.h"

namespace {

namespace X = Haldor::ExtensionMethods;

// ---- collections ----

struct FragmentCase {
  // The number of source values, the chunk size asked for, and the expected size of each chunk in
  // order.
  int length;
  std::size_t size;
  std::vector<std::size_t> chunks;
};
void PrintTo(const FragmentCase& p_case, std::ostream* p_out) { *p_out << p_case.length << " by " << p_case.size; }

// Shares its name with the helper under test, which is therefore called through the X alias.
class Fragment : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(Fragment, CutsFullChunksThenTheRemainder) {
  const FragmentCase& c = GetParam();
  std::vector<int> values;
  // Distinct rising values, so that a lost, repeated or swapped element shows when the chunks are
  // joined again.
  for (int i = 0; i < c.length; ++i) values.push_back(i);
  const auto chunks = X::Fragment(values, c.size);
  // Stops the test here on a mismatch, because the loop below indexes the expected sizes by the
  // actual chunk count.
  ASSERT_EQ(chunks.size(), c.chunks.size());
  std::vector<int> joined;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].size(), c.chunks[i]) << "chunk " << i;
    joined.insert(joined.end(), chunks[i].begin(), chunks[i].end());
  }
  EXPECT_EQ(joined, values);  // nothing lost, order kept
}

// 7 by 3 leaves a last chunk of 1, 6 by 3 leaves no empty one behind, and an empty source gives no
// chunks at all.
INSTANTIATE_TEST_SUITE_P(Cases, Fragment,
                         ::testing::Values(FragmentCase{7, 3, {3, 3, 1}}, FragmentCase{6, 3, {3, 3}},
                                           FragmentCase{2, 5, {2}}, FragmentCase{0, 3, {}},
                                           FragmentCase{4, 1, {1, 1, 1, 1}}));

// Chunks of zero elements would never use up the source, so the size is refused with an exception
// instead.
TEST(ExtensionMethods, FragmentRefusesAZeroSize) {
  EXPECT_THROW(X::Fragment(std::vector<int>{1, 2}, 0), std::invalid_argument);
}

TEST(ExtensionMethods, FindKeyGivesTheFirstAcceptedKeyOrTheDefault) {
  const std::map<std::string, int> hosts{{"10.0.0.2", 1}, {"10.0.0.7", 2}, {"192.168.1.4", 3}};
  EXPECT_EQ(X::FindKey(hosts, [](const std::string& k) { return k.starts_with("10."); }), "10.0.0.2");
  EXPECT_EQ(X::FindKey(hosts, [](const std::string& k) { return k == "192.168.1.4"; }), "192.168.1.4");
  EXPECT_EQ(X::FindKey(hosts, [](const std::string& k) { return k == "127.0.0.1"; }), "");
  const std::map<int, int> numbers{{4, 0}, {9, 0}};
  // No match gives the key type's default value. With int keys a caller cannot tell this 0 from a
  // real key 0.
  EXPECT_EQ(X::FindKey(numbers, [](int k) { return k > 100; }), 0);
  // A dictionary kept in insertion order: the first inserted match wins.
  const std::vector<std::pair<int, const char*>> ordered{{9, "a"}, {4, "b"}, {6, "c"}};
  EXPECT_EQ(X::FindKey(ordered, [](int k) { return k % 2 == 0; }), 4);
}

TEST(ExtensionMethods, RemoveAllLeavesTheSourceAlone) {
  const std::vector<int> list{1, 2, 2, 3};
  // Both copies of 2 go, and the result is a new list; the last check shows the source unchanged.
  EXPECT_EQ(X::RemoveAll(list, {2}), (std::vector<int>{1, 3}));
  EXPECT_EQ(X::RemoveAll(list, {}), list);
  EXPECT_EQ(X::RemoveAll(list, {3, 1, 2}), std::vector<int>{});
  EXPECT_EQ(list, (std::vector<int>{1, 2, 2, 3}));
}

TEST(ExtensionMethods, MaxReturnsTheSelectedValueFromTheDefault) {
  EXPECT_EQ(X::Max(std::vector<int>{3, 7, 5}, [](int v) { return v; }), 7);
  // The search starts at the default value, so an empty list gives 0 instead of failing.
  EXPECT_EQ(X::Max(std::vector<int>{}, [](int v) { return v; }), 0);
  // Every value below the default: the default wins.
  EXPECT_EQ(X::Max(std::vector<int>{-3, -1}, [](int v) { return v; }), 0);
  const std::vector<std::string> words{"ab", "abcd", "a"};
  // The result has the selector's type, here the unsigned size of a string, hence the unsigned
  // literal.
  EXPECT_EQ(X::Max(words, [](const std::string& w) { return w.size(); }), 4U);
}

TEST(ExtensionMethods, ConvertMapsInOrder) {
  EXPECT_EQ(X::Convert(std::vector<int>{1, 2, 3}, [](int v) { return std::to_string(v * 2); }),
            (std::vector<std::string>{"2", "4", "6"}));
}

// The copy is two levels deep: the map and its vectors are new, the pointed-to values are shared.
// Popping from the copied list leaves the source with 2 entries, while the first pointer still
// leads to the same int.
TEST(ExtensionMethods, CloneMakesNewListsOverTheSameElements) {
  int a = 1, b = 2;
  std::map<std::string, std::vector<int*>> source{{"x", {&a, &b}}, {"y", {}}};
  auto copy = X::Clone(source);
  ASSERT_EQ(copy.size(), 2U);
  EXPECT_EQ(copy["x"], source["x"]);
  copy["x"].pop_back();
  EXPECT_EQ(source["x"].size(), 2U);
  EXPECT_EQ(copy["x"][0], &a);
}

struct EnumCase {
  const char* text;
  Console value;
};
void PrintTo(const EnumCase& p_case, std::ostream* p_out) { *p_out << p_case.text; }
class ToEnum : public ::testing::TestWithParam<EnumCase> {};

// The whole name has to match apart from case, and the table mixes upper, lower and alternating
// spellings.
TEST_P(ToEnum, MatchesNamesIgnoringCase) { EXPECT_EQ(X::ToEnum<Console>(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Cases, ToEnum,
                         ::testing::Values(EnumCase{"PS4", Console::PS4}, EnumCase{"ps5", Console::PS5},
                                           EnumCase{"sWiTcH", Console::Switch}, EnumCase{"xb1", Console::XB1},
                                           EnumCase{"Steam", Console::Steam}, EnumCase{"NONE", Console::None}));

TEST(ExtensionMethods, ToEnumOfNoNameFails) {
  // Unknown and empty text both throw, so a caller never receives a default enum value for bad
  // input.
  EXPECT_THROW(X::ToEnum<Console>("PS6"), std::invalid_argument);
  EXPECT_THROW(X::ToEnum<Platform>(""), std::invalid_argument);
  EXPECT_EQ(X::ToEnum<SKU>("zep"), SKU::ZEP);
}

// ---- random helpers ----

TEST(ExtensionMethods, RandomHelpersDrawEveryValueAndOnlyThose) {
  // A fixed seed makes the draws repeatable, so the counts below cannot fail by chance from one
  // run to the next.
  X::RandomGenerator().seed(7);
  std::set<Console> drawn;
  // With 600 even draws over six values, missing one is practically impossible. The set size also
  // fails if a value outside the enum turns up.
  for (int i = 0; i < 600; ++i) drawn.insert(X::RandomEnum<Console>());
  EXPECT_EQ(drawn.size(), 6U);

  const std::vector<int> list{4, 8, 15};
  // A set has no random access, so this covers the path for containers that can only be walked.
  const std::set<std::string> collection{"a", "b"};
  std::set<int> fromList;
  std::set<std::string> fromCollection;
  for (int i = 0; i < 300; ++i) {
    fromList.insert(X::GetRandomElement(list));
    fromCollection.insert(X::GetRandomElement(collection));
  }
  EXPECT_EQ(fromList, (std::set<int>{4, 8, 15}));
  EXPECT_EQ(fromCollection, collection);
}

TEST(ExtensionMethods, GetRandomElementOfOneOrNone) {
  for (int i = 0; i < 20; ++i) {
    // A single element leaves one valid index. Repeating the draw would expose a range that runs
    // one past the end.
    EXPECT_EQ(X::GetRandomElement(std::vector<int>{42}), 42);
    EXPECT_EQ(X::GetRandomElement(std::list<std::string>{"only"}), "only");
  }
  // An empty container gives the element type's default value and does not throw.
  EXPECT_EQ(X::GetRandomElement(std::vector<int>{}), 0);
  EXPECT_EQ(X::GetRandomElement(std::set<std::string>{}), "");
}

// ---- scene objects ----

class SceneHelpers : public ::testing::Test {
 protected:
  Engine::GameObject* Child(const char* p_name, Engine::GameObject* p_parent, const char* p_tag = "Untagged") {
    auto* go = Engine::GameObject::Create(p_name, p_parent->transform());
    go->tag(p_tag);
    return go;
  }
  // Declared before the root object, so the runtime exists when the root is created.
  Testing::TestRuntime rt;
  Engine::GameObject* root = Engine::GameObject::Create("root");
};

// A minimal component whose id tells the tests which instance a search returned.
struct Marker : Engine::Behaviour {
  int id = 0;
};

TEST_F(SceneHelpers, GetComponentInChildrenWithTagSkipsInactiveAndOtherTags) {
  auto* plain = Child("plain", root);
  plain->AddComponent<Marker>()->id = 1;
  // This one has the right tag and comes before the real match, so a search that ignored the
  // active state would return 2.
  auto* hidden = Child("hidden", root, "Host");
  hidden->AddComponent<Marker>()->id = 2;
  hidden->SetActive(false);
  // The parent in between carries no matching tag, so the search has to go on below objects that
  // do not match themselves.
  auto* deep = Child("deep", Child("middle", root), "Host");
  deep->AddComponent<Marker>()->id = 3;
  deep->AddComponent<Marker>()->id = 4;

  auto* found = X::GetComponentInChildrenWithTag<Marker>(root->transform(), "Host");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->id, 3);  // the first on the matching object
  EXPECT_EQ(X::GetComponentInChildrenWithTag<Marker>(root->transform(), "Nothing"), nullptr);
  // A null root is accepted and gives null, the same answer as a tag that nobody carries.
  EXPECT_EQ(X::GetComponentInChildrenWithTag<Marker>(nullptr, "Host"), nullptr);
}

TEST_F(SceneHelpers, GetComponentsOnlyInChildrenLeavesOutTheParent) {
  // The parent has the component too, so its id 1 would show up in both lists if it were not left
  // out.
  root->AddComponent<Marker>()->id = 1;
  Child("a", root)->AddComponent<Marker>()->id = 2;
  auto* off = Child("b", root);
  off->AddComponent<Marker>()->id = 3;
  off->SetActive(false);
  auto ids = [](const std::vector<Marker*>& p_found) {
    std::vector<int> out;
    for (auto* m : p_found) out.push_back(m->id);
    return out;
  };
  EXPECT_EQ(ids(X::GetComponentsOnlyInChildren<Marker>(root->transform(), false)), (std::vector<int>{2}));
  // The flag decides whether inactive children count; the order follows the siblings.
  EXPECT_EQ(ids(X::GetComponentsOnlyInChildren<Marker>(root->transform(), true)), (std::vector<int>{2, 3}));
}

TEST_F(SceneHelpers, SetLayerRecursivelyReachesEveryDescendant) {
  auto* a = Child("a", root);
  auto* b = Child("b", a);
  // Both a child and a grandchild are checked, so stopping after one level would fail.
  X::SetLayerRecursively(root, 5);
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(a->layer(), 5);
  EXPECT_EQ(b->layer(), 5);
}

TEST_F(SceneHelpers, ResetIdentityFillsTheParent) {
  Engine::Screen::ReportSize(1080, 1920);
  auto* canvas = Engine::CreateCanvas("canvas");
  auto* panel = Engine::CreateUiObject("panel", canvas->GetComponent<Engine::RectTransform>());
  // The panel covers only part of the canvas, 0.4 * 1080 + 30 = 462 by 0.3 * 1920 + 40 = 616, so
  // filling the parent cannot be confused with filling the canvas.
  panel->anchorMin({0.2f, 0.2f});
  panel->anchorMax({0.6f, 0.5f});
  panel->sizeDelta({30, 40});
  auto* inner = Engine::CreateUiObject("inner", panel);
  // Position, rotation, scale and pivot are all moved off their neutral values first, so a
  // property the reset forgot would shift the final rectangle or fail its own check.
  inner->anchoredPosition({12, -7});
  inner->localEulerAngles({0, 0, 30});
  inner->localScale({2, 2, 1});
  inner->pivot({0, 1});
  X::ResetIdentity(inner);
  EXPECT_EQ(inner->rectInCanvas(), panel->rectInCanvas());
  EXPECT_EQ(inner->pivot(), (Engine::Vector2{0.5f, 0.5f}));
  EXPECT_EQ(inner->localScale(), Engine::Vector3::one());
}

TEST_F(SceneHelpers, HasParameterAsksTheMachine) {
  auto* controller = Engine::Assets::Create<Engine::AnimatorController>("machine");
  controller->parameters.push_back({.name = "hasConsole", .type = Engine::AnimatorControllerParameterType::Bool});
  auto* animator = root->AddComponent<Engine::Animator>();
  animator->runtimeAnimatorController(controller);
  EXPECT_TRUE(X::HasParameter(animator, "hasConsole"));
  // Parameter names are compared with case, unlike the enum names above. A null animator simply
  // has no parameters.
  EXPECT_FALSE(X::HasParameter(animator, "hasconsole"));
  EXPECT_FALSE(X::HasParameter(nullptr, "hasConsole"));
}

// ---- textures and cameras ----

TEST_F(SceneHelpers, GetSpriteCoversTheWholeTexture) {
  auto* texture = Engine::Assets::Create<Engine::Texture>("photo", 64, 32);
  Engine::Sprite* sprite = X::GetSprite(texture);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "photo_AutoSprite");
  EXPECT_EQ(sprite->rect(), (Engine::Rect{0, 0, 64, 32}));
  // The pivot is a fraction of the rectangle, not pixels: (0.5, 0.5) is the centre at (32, 16).
  EXPECT_EQ(sprite->pivot(), (Engine::Vector2{0.5f, 0.5f}));
  EXPECT_EQ(sprite->texture(), texture);
}

// A created target has to come back created, and active if it was active before, or later drawing
// would go elsewhere.
TEST_F(SceneHelpers, SetSizeRecreatesTheTextureAndKeepsItActive) {
  auto* target = Engine::Assets::Create<Engine::RenderTexture>("target", 16, 16);
  ASSERT_TRUE(target->Create());
  Engine::RenderTexture::active(target);
  X::SetSize(target, 32, 16);  // one side only still applies
  EXPECT_EQ(target->width(), 32);
  EXPECT_EQ(target->height(), 16);
  EXPECT_TRUE(target->IsCreated());
  EXPECT_EQ(Engine::RenderTexture::active(), target);

  // The counterpart: a target that was never created only takes the new size. It is not created by
  // the call and does not take over as the active one.
  auto* idle = Engine::Assets::Create<Engine::RenderTexture>("idle", 8, 8);
  X::SetSize(idle, 4, 2);
  EXPECT_EQ(idle->width(), 4);
  EXPECT_FALSE(idle->IsCreated());
  EXPECT_EQ(Engine::RenderTexture::active(), target);
  // The active target is static state, so it is put back to none before the test ends.
  Engine::RenderTexture::active(nullptr);
}

// Each upload of the 1x1 pixel moves its texture's version on by one.
TEST_F(SceneHelpers, ClearUploadsThePixelOncePerColourChange) {
  auto* target = Engine::Assets::Create<Engine::RenderTexture>("target", 4, 3);
  const Engine::Color half{0.5f, 0.25f, 1.0f, 1.0f};
  X::Clear(target, half);
  const Engine::Texture* pixel = X::cachedTexture1px();
  ASSERT_NE(pixel, nullptr);
  // The pixel is shared between calls, so its version is compared with this point and not with a
  // fixed number.
  const auto afterFirst = pixel->version();
  X::Clear(target, half);
  X::Clear(target, {0.5f + 1e-6f, 0.25f, 1.0f, 1.0f});  // below the colour tolerance
  EXPECT_EQ(pixel->version(), afterFirst);
  X::Clear(target, Engine::Color::black());
  EXPECT_EQ(pixel->version(), afterFirst + 1);
  // Only the last colour is remembered. Going back to an earlier one uploads again, which makes
  // two uploads since the baseline.
  X::Clear(target, half);
  EXPECT_EQ(pixel->version(), afterFirst + 2);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The earlier checks only count uploads; reading the target back shows that the colour
      // reached its whole area.
      const Engine::Color c = target->GetPixel(x, y);
      EXPECT_NEAR(c.r, 0.5f, 0.01f);
      EXPECT_NEAR(c.g, 0.25f, 0.01f);
      EXPECT_NEAR(c.b, 1.0f, 0.01f);
    }
  }
}

// The same, counted where the pixel is really uploaded: the 1x1 texture shown on screen, the
// drawing backend uploads it again only after a Clear with another colour.
TEST_F(SceneHelpers, ClearMakesTheBackendUploadOncePerColourChange) {
  Engine::Screen::ReportSize(64, 64);
  auto* target = Engine::Assets::Create<Engine::RenderTexture>("target", 2, 2);
  // Clearing first makes sure the shared pixel exists before a sprite is made from it below.
  X::Clear(target, Engine::Color{0.2f, 0.4f, 0.6f, 1});
  auto* canvas = Engine::CreateCanvas("canvas");
  auto* image = Engine::CreateStretched("pixel", canvas->GetComponent<Engine::RectTransform>())
                    ->gameObject()
                    ->AddComponent<Engine::Image>();
  image->sprite(X::GetSprite(X::cachedTexture1px()));
  Engine::HeadlessRenderer renderer(64, 64);
  ASSERT_TRUE(renderer.ok());
  renderer.RenderFrame();
  // The baseline is taken after a first frame, so the initial uploads are already in it and three
  // more clears with the same colour must add none.
  const auto first = renderer.stats().textureUploads;
  for (int i = 0; i < 3; ++i) {
    X::Clear(target, Engine::Color{0.2f, 0.4f, 0.6f, 1});
    renderer.RenderFrame();
  }
  EXPECT_EQ(renderer.stats().textureUploads, first);
  X::Clear(target, Engine::Color{0.9f, 0.1f, 0.1f, 1});
  renderer.RenderFrame();
  EXPECT_EQ(renderer.stats().textureUploads, first + 1);
  // The image is stretched over the whole 64 x 64 screen, so the middle pixel shows the new
  // colour.
  EXPECT_NEAR(renderer.Pixel(32, 32).r, 0.9f, 0.01f);
}

// Screen size in pixels, the camera's orthographic size, its viewport as fractions of the screen,
// and the expected world size.
struct WorldCase {
  int screenW, screenH;
  float size;
  Engine::Rect viewport;
  Engine::Vector2 expected;
};
void PrintTo(const WorldCase& p_case, std::ostream* p_out) {
  *p_out << p_case.screenW << "x" << p_case.screenH << " size " << p_case.size << " viewport " << p_case.viewport.width
         << "x" << p_case.viewport.height;
}
class GetWorldSize : public ::testing::TestWithParam<WorldCase> {};

TEST_P(GetWorldSize, FollowsTheScreenAndTheViewport) {
  const WorldCase& c = GetParam();
  Testing::TestRuntime rt;
  Engine::Screen::ReportSize(c.screenW, c.screenH);
  auto* cam = Engine::GameObject::Create("camera")->AddComponent<Engine::Camera>();
  cam->orthographicSize(c.size);
  cam->rect(c.viewport);
  // The height is twice the orthographic size, and the width is that height times the aspect of
  // the viewport in pixels. For 800 x 400 with a viewport of 0.5 x 0.5 the aspect is 400 / 200 =
  // 2, so size 3 gives 12 x 6.
  const Engine::Vector2 size = X::GetWorldSize(cam);
  EXPECT_FLOAT_EQ(size.x, c.expected.x);
  EXPECT_FLOAT_EQ(size.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetWorldSize,
                         ::testing::Values(WorldCase{1080, 1920, 5, {0, 0, 1, 1}, {5.625f, 10}},
                                           WorldCase{1920, 1080, 1, {0, 0, 1, 1}, {2 * 1920.0f / 1080.0f, 2}},
                                           WorldCase{1000, 1000, 2, {0, 0, 0.5f, 1}, {2, 4}},
                                           WorldCase{800, 400, 3, {0.25f, 0, 0.5f, 0.5f}, {12, 6}}));

// ---- timelines ----

class Timelines : public SceneHelpers {
 protected:
  // Builds a director on the root with an empty timeline of the given length. Play on awake is
  // off, so it stays paused until a test starts it.
  Engine::PlayableDirector* Player(double p_duration) {
    auto* asset = Engine::Assets::Create<Engine::TimelineAsset>("clip");
    asset->fixedDuration = p_duration;
    auto* director = root->AddComponent<Engine::PlayableDirector>();
    director->playOnAwake(false);
    director->playableAsset(asset);
    return director;
  }
};

TEST_F(Timelines, IsPlayingIsFalseAtTheEndEvenWhilePlaying) {
  auto* director = Player(1.0);
  director->extrapolationMode(Engine::DirectorWrapMode::Hold);
  EXPECT_FALSE(X::IsPlaying(director));  // paused
  director->Play();
  EXPECT_TRUE(X::IsPlaying(director));
  director->time(1.0);
  // Holding at the end keeps the state at Playing, so the state alone cannot tell that the
  // timeline is over; the helper has to look at the time as well.
  EXPECT_EQ(director->state(), Engine::PlayState::Playing);
  EXPECT_FALSE(X::IsPlaying(director));
  // Moving back from the end rules out the time as the reason for the next false answer, which is
  // then due to the disabled component.
  director->time(0.5);
  director->enabled(false);
  EXPECT_FALSE(X::IsPlaying(director));
  director->enabled(true);
  root->SetActive(false);
  EXPECT_FALSE(X::IsPlaying(director));
  EXPECT_FALSE(X::IsPlaying(nullptr));
}

TEST_F(Timelines, WaitForTimelineFinishEndsWithThePlayer) {
  // The wait runs as a routine on this component. Without it the returned handle is empty, as the
  // next test shows.
  root->AddComponent<BehaviourManager>();
  auto* director = Player(0.5);
  director->extrapolationMode(Engine::DirectorWrapMode::Hold);
  EXPECT_FALSE(Haldor::Timeline::WaitForTimelineFinish(director).IsRunning());  // not playing: done at once
  director->Play();
  const Engine::RoutineHandle wait = Haldor::Timeline::WaitForTimelineFinish(director);
  rt.Frames(10, 0.02);  // 0.2 s
  EXPECT_TRUE(wait.IsRunning());
  // Together with the first ten frames this makes 0.8 s. The wait has to end although the held
  // director still counts as playing.
  rt.Frames(30, 0.02);  // past 0.5 s: held at the end
  EXPECT_FALSE(wait.IsRunning());
}

// The director is playing, so the empty handle comes from the absent BehaviourManager and not from
// a finished timeline.
TEST_F(Timelines, WaitForTimelineFinishWithoutSchedulerIsEmpty) {
  auto* director = Player(1.0);
  director->Play();
  EXPECT_FALSE(Haldor::Timeline::WaitForTimelineFinish(director));
}

}  // namespace
