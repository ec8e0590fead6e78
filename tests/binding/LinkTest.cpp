/*
 * Checks that a value set on a linkable reaches every kind of target it supports: variables,
 * components, scene objects, UI elements, renderers, materials and other linkers. A linkable walks
 * its list and picks the action by the target's type from a table for its kind of value; linkers
 * and the dictionary getter are components that hold such a linkable and push when enabled or
 * asked. The tests wire targets, push, then read the targets back and count captured log lines,
 * since missing entries, loops and absent keys are reported there. The localized tests also reset
 * process-wide language and culture state around each test.
 */
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "binding/collections/Dictionaries.h"
#include "binding/link/DictionaryGetter.h"
#include "binding/link/Linkables.h"
#include "binding/link/Linkers.h"
#include "binding/link/PushScope.h"
#include "localization/CultureInfo.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/Localize.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiObjects.h"
#include "tests/binding/KindCases.h"
#include "tests/support/TestRuntime.h"

namespace C = Haldor::DataAssets::Collections;
namespace L = Haldor::Link;
namespace V = Haldor::DataAssets::Variables;
using Engine::Assets;
using Engine::GameObject;

namespace {

// A behaviour of a kind the boolean table knows only as "a component that can be enabled".
class Plain : public Engine::Behaviour {};

// A later component that takes a bool as its own value, registered the way the operator and
// animator components will register theirs: it derives from Behaviour, so its own entry must win.
class BooleanSink : public Engine::Behaviour {
 public:
  // Keeps every value in order, so a test can check both what was pushed and how often.
  void Value(bool p_value) { values.push_back(p_value); }
  std::vector<bool> values;
};

// A target that counts its pushes, and throws while asked to or once a push has run away (a
// loop that is not bounded would otherwise never end).
class CountingSink : public Engine::Behaviour {
 public:
  static constexpr int kRunaway = 10000;
  void Value(bool p_value) {
    (void)p_value;
    // Counted before the throws, so a failed push counts too and the runaway limit is reached even
    // when callers catch the exceptions.
    ++pushes;
    if (throwing) throw std::runtime_error("a target that fails");
    if (pushes > kRunaway) throw std::runtime_error("the push runs away");
  }
  int pushes = 0;
  bool throwing = false;
};

// Shared ground for the link tests: a fresh runtime and log capture for each test, and two extra
// target types in the boolean table. The capture is a member, so it also holds lines logged while
// a test is still wiring its objects.
class Links : public ::testing::Test {
 protected:
  // Runs once before the first test of a suite. LocalizedLinks inherits it, so a full run adds the
  // same two types twice in one process, and Add has to accept that.
  static void SetUpTestSuite() {
    // The table is reached without an instance, so these entries serve all boolean linkables of
    // the process, including those inside linkers.
    L::LinkableBoolean::Table().Add<BooleanSink>(
        [](const bool& p_value, BooleanSink& p_target) { p_target.Value(p_value); });
    L::LinkableBoolean::Table().Add<CountingSink>(
        [](const bool& p_value, CountingSink& p_target) { p_target.Value(p_value); });
  }
  // Gives each component an object of its own, so that disabling or destroying one target in a
  // test leaves the others alone.
  template <class T>
  T* Component(const std::string& p_name) {
    return GameObject::Create(p_name)->AddComponent<T>();
  }
  template <class T>
  T* UiComponent(const std::string& p_name) {
    return Engine::CreateUiObject(p_name, nullptr)->gameObject()->template AddComponent<T>();
  }

  Testing::TestRuntime rt;
  Engine::LogCapture log;
};

// Shared by the tests that count it, for null entries and for destroyed targets alike.
constexpr const char* kMissingWarning = "Linkable Warning a link element list is null, a reference is missing";

TEST_F(Links, ABooleanReachesAVariableAndAComponentAndWarnsOnceForAMissingEntry) {
  auto* variable = Assets::Create<V::BooleanVariable>("Shown");
  auto* component = Component<Plain>("plain");
  component->enabled(false);
  L::LinkableBoolean linkable;
  // The null entry stands between two real ones, so the component after it shows that the push
  // goes on past a missing target.
  linkable.links = {variable, nullptr, component};
  linkable.Value(true);
  EXPECT_TRUE(variable->Value());
  EXPECT_TRUE(component->enabled());
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, kMissingWarning), 1);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "apply the value True."), 1);
}

TEST_F(Links, TheMostDerivedSupportedKindWins) {
  auto* sink = Component<BooleanSink>("sink");
  auto* linker = Component<V::BooleanNotLinker>("linker");
  L::LinkableBoolean linkable;
  linkable.links = {sink, linker};
  // Both targets are behaviours, and the general entry for behaviours would have disabled them on
  // false. That they stay enabled and hold the value shows that the entry of the more derived type
  // was chosen.
  linkable.Value(false);
  EXPECT_EQ(sink->values, std::vector<bool>{false});
  EXPECT_TRUE(sink->enabled()) << "its value is set, not its enabled state";
  EXPECT_FALSE(linker->Value()) << "a linker of any subclass takes the value";
  EXPECT_TRUE(linker->enabled());
}

TEST_F(Links, EverySetPushesAndADestroyedTargetCountsAsMissing) {
  auto* sink = Component<BooleanSink>("sink");
  auto* doomed = Assets::Create<V::BooleanVariable>("Doomed");
  L::LinkableBoolean linkable;
  linkable.links = {sink, doomed};
  // Destroyed after it was listed, so the linkable still holds an entry for it. Each of the two
  // pushes warns about that entry.
  Engine::Object::Destroy(doomed);
  linkable.Value(true);
  // The same value again is pushed again: a linkable makes no change test, unlike the on-change
  // variables.
  linkable.Value(true);
  EXPECT_EQ(sink->values, (std::vector<bool>{true, true}));
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, kMissingWarning), 2);
}

TEST_F(Links, ASceneObjectIsSwitchedOnlyWhenItsStateDiffers) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  parent->SetActive(false);
  L::LinkableBoolean linkable;
  linkable.links = {child};
  // The child's own flag is on, but its parent makes it inactive in the hierarchy. The push
  // compares false with the hierarchy state, finds no difference and leaves the flag on. Comparing
  // with the child's own flag would have switched it off, and it would stay hidden once the parent
  // came back.
  linkable.Value(false);
  EXPECT_TRUE(child->activeSelf()) << "already inactive in the hierarchy: left as it is";
  linkable.Value(true);
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  // With the parent active again the child is active in the hierarchy, so now false differs and
  // the flag is switched.
  linkable.Value(false);
  EXPECT_FALSE(child->activeSelf());
}

TEST_F(Links, UnsupportedTargetsAreSkippedSilently) {
  auto* number = Assets::Create<V::IntVariable>("Number");
  L::LinkableInt linkable;
  // An int is not converted for the float variable, and neither that entry nor the plain component
  // logs anything. Only an entry that is missing warns; one of an unsupported type does not.
  linkable.links = {Component<Plain>("plain"), Assets::Create<V::FloatVariable>("Other"), number};
  linkable.Value(4);
  EXPECT_EQ(number->Value(), 4);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Links, UiElementsTakeTheirProperty) {
  auto* image = UiComponent<Engine::Image>("image");
  auto* text = UiComponent<Engine::Text>("text");
  auto* raw = UiComponent<Engine::RawImage>("raw");
  Engine::Ref<Engine::Sprite> sprite = Testing::KindSamples<Engine::Ref<Engine::Sprite>>::First();
  Engine::Ref<Engine::Texture> texture = Testing::KindSamples<Engine::Ref<Engine::Texture>>::First();
  L::LinkableFloat fill;
  fill.links = {image};
  fill.Value(0.25f);
  L::LinkableString label;
  label.links = {text};
  label.Value(std::string("Player 2"));
  L::LinkableColor tint;
  // All three get the same push, and the raw image is expected to keep its colour, so the check
  // below relies on that colour not being this red to begin with.
  tint.links = {image, text, raw};
  tint.Value(Engine::Color{1, 0, 0, 1});
  L::LinkableSprite picture;
  picture.links = {image};
  picture.Value(sprite);
  L::LinkableTexture surface;
  surface.links = {raw};
  surface.Value(texture);
  EXPECT_EQ(image->fillAmount(), 0.25f);
  EXPECT_EQ(text->text(), "Player 2");
  EXPECT_EQ(image->color(), (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(text->color(), (Engine::Color{1, 0, 0, 1}));
  EXPECT_NE(raw->color(), (Engine::Color{1, 0, 0, 1})) << "a raw image has no colour target";
  EXPECT_EQ(image->sprite(), sprite.Get());
  EXPECT_EQ(raw->texture(), texture.Get());
  // No value is still a push: it replaces "Player 2" instead of leaving the old label standing.
  label.Value(std::nullopt);
  EXPECT_EQ(text->text(), "");
}

TEST_F(Links, AnEngineObjectReachesOnlyTheVariablesOfItsKind) {
  auto* anyObject = Assets::Create<V::EngineObjectVariable>("Any");
  auto* sprites = Assets::Create<V::SpriteVariable>("Sprite");
  auto* textures = Assets::Create<V::TextureVariable>("Texture");
  auto* transforms = Assets::Create<V::TransformVariable>("Transform");
  Engine::Ref<Engine::Texture> texture = Testing::KindSamples<Engine::Ref<Engine::Texture>>::First();
  L::LinkableEngineObject linkable;
  linkable.links = {anyObject, sprites, textures, transforms};
  // The texture is handed over as a plain object reference, so the targets can go only by what the
  // object really is. The general variable and the texture variable take it; the sprite and
  // transform variables stay missing.
  linkable.Value(Engine::Ref<Engine::Object>(texture));
  EXPECT_EQ(anyObject->Value(), Engine::Ref<Engine::Object>(texture));
  EXPECT_EQ(textures->Value(), texture);
  EXPECT_TRUE(sprites->Value().IsMissing());
  EXPECT_TRUE(transforms->Value().IsMissing());
}

TEST_F(Links, ALinkerPushesOnEnableAndWhenAskedButDoesNotWatchItsVariable) {
  auto* source = Assets::Create<V::IntVariable>("Source");
  auto* target = Assets::Create<V::IntVariable>("Target");
  source->Value(3);
  GameObject* object = GameObject::Create("linker");
  // Kept inactive until the value and the target are wired, because the push on enable happens
  // once and would otherwise find an empty list.
  object->SetActive(false);
  auto* linker = object->AddComponent<V::IntLinker>();
  linker->value = V::IntReference(source);
  linker->links.links = {target};
  object->SetActive(true);
  EXPECT_EQ(target->Value(), 3);
  // The target still holds 3 after this, as nothing tells the linker that its source changed.
  // Whoever writes the source must call UpdateLinks, which reads the reference afresh and pushes
  // 4.
  source->Value(4);
  EXPECT_EQ(target->Value(), 3);
  linker->UpdateLinks();
  EXPECT_EQ(target->Value(), 4);
  // Replaces the linker's reference and pushes in one step, so 9 reaches the target but is not
  // written back to the source.
  linker->Value(9);
  EXPECT_EQ(target->Value(), 9);
  EXPECT_EQ(source->Value(), 4) << "assigning the linker makes its reference a constant";
}

TEST_F(Links, APreviousLinkerShowsThePreviousValue) {
  auto* current = Assets::Create<V::FloatVariable>("Current");
  auto* previous = Assets::Create<V::FloatVariable>("Previous");
  auto* linker = Component<V::FloatLinkerPrevious>("linker");
  linker->links.links = {current};
  linker->previousLinks.links = {previous};
  // The first set gives the linker something to remember. At the second, 2 goes to the current
  // links and the remembered 1 to the previous ones.
  linker->Value(1.0f);
  linker->Value(2.0f);
  EXPECT_EQ(current->Value(), 2.0f);
  EXPECT_EQ(previous->Value(), 1.0f);
}

TEST_F(Links, TheNotLinkerPushesTheNegation) {
  auto* target = Assets::Create<V::BooleanVariable>("Target");
  auto* linker = Component<V::BooleanNotLinker>("linker");
  linker->links.links = {target};
  // The negation is made on the way out, so the target gets false. What the linker itself holds is
  // the value it was given, as the test of derived kinds above reads back.
  linker->Value(true);
  EXPECT_FALSE(target->Value());
}

using TermGetter = C::DictionaryGetter<int, V::NullableTerm, V::IntVariable, V::IntReference, C::TermByIntDictionary,
                                       C::KeyValueIntTerm, L::LinkableTerm>;

// Follows one getter through its three outcomes: a key that is found, a key that is absent and no
// dictionary at all. Like a linker, it reads its key reference only when enabled or asked, hence
// UpdateLinks after each change.
TEST_F(Links, ADictionaryGetterPushesTheValueOfItsKey) {
  auto* titles = Assets::Create<C::TermByIntDictionary>("Titles");
  titles->items = {{1, Haldor::Term("TITLE_ONE")}, {2, Haldor::Term("TITLE_TWO")}};
  auto* key = Assets::Create<V::IntVariable>("Key");
  auto* shown = Assets::Create<V::TermVariable>("Shown");
  key->Value(2);
  GameObject* object = GameObject::Create("getter");
  // Dictionary, key and links have to be in place before activation, since that is when the first
  // push is made: key 2 gives TITLE_TWO.
  object->SetActive(false);
  auto* getter = object->AddComponent<TermGetter>();
  getter->dictionary = titles;
  getter->key = V::IntReference(key);
  getter->links.links = {shown};
  object->SetActive(true);
  EXPECT_EQ(shown->Value(), Haldor::Term("TITLE_TWO"));
  // The lookup of 5 fails, logs an error with the id and still pushes, so the old title does not
  // stay on show beside a key it does not belong to.
  key->Value(5);
  getter->UpdateLinks();
  EXPECT_FALSE(shown->Value().has_value()) << "an absent key pushes the default";
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no entry with the id 5"), 1);
  getter->dictionary.Reset();
  // Key 1 is one that the dictionary does hold, so TITLE_ONE would appear if the getter still used
  // it.
  key->Value(1);
  getter->UpdateLinks();
  EXPECT_FALSE(shown->Value().has_value()) << "no dictionary: nothing pushed";
}

}  // namespace

namespace {

TEST_F(Links, LinkersWiredInACircleStopWithAnErrorLine) {
  auto* first = Component<V::IntLinker>("first");
  auto* second = Component<V::IntLinker>("second");
  first->links.links = {second};
  second->links.links = {first};
  // First pushes into second, which takes the 1 and pushes back into first, and so on until the
  // depth limit. The value has arrived by then; only the repetition is cut.
  first->Value(1);
  EXPECT_EQ(second->Value(), 1);
  EXPECT_GE(log.Count(Engine::LogLevel::Error, "its targets form a loop"), 1);
}

// Regression: the push guard was raised and lowered by hand, so a target that threw left it up,
// and after 32 throws the linkable was muted for good with a "loop" error.
TEST_F(Links, ATargetThatThrowsLeavesTheLinkableWorking) {
  auto* sink = Component<CountingSink>("sink");
  auto* variable = Assets::Create<V::BooleanVariable>("flag");
  L::LinkableBoolean linkable;
  // The variable stands after the sink, so it shows at the end that a push gets past the place
  // where the earlier ones failed.
  linkable.links = {sink, variable};
  sink->throwing = true;
  // Twice the limit, so one level left behind by each throw would block the linkable before the
  // loop is over. The exception is expected to reach the caller of Value.
  for (int i = 0; i < 2 * L::PushScope::kMaxDepth; ++i) EXPECT_THROW(linkable.Value(i % 2 == 0), std::runtime_error);
  sink->throwing = false;
  linkable.Value(true);
  EXPECT_TRUE(variable->Value());
  EXPECT_FALSE(log.Contains("form a loop"));
}

// Regression: the depth bound was per linkable, so linkers wired into a branching circle (the
// first pushes into two, both push back into it) doubled at every turn and never ended.
TEST_F(Links, ABranchingCircleOfLinkersIsCutAfterAFewDozenStepsWithOneErrorLine) {
  auto* first = Component<V::BooleanLinker>("first");
  auto* second = Component<V::BooleanLinker>("second");
  auto* third = Component<V::BooleanLinker>("third");
  auto* sink = Component<CountingSink>("sink");
  // The sink is listed by first alone, so its count is the number of times that first pushed.
  first->links.links = {sink, second, third};
  second->links.links = {first};
  third->links.links = {first};
  EXPECT_NO_THROW(first->Value(true));
  // One limit holds for the whole push, across both branches and all three linkers. Bounding only
  // the depth of each branch would still allow a number of pushes that doubles with every turn.
  EXPECT_LE(sink->pushes, L::PushScope::kMaxDepth);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "its targets form a loop"), 1);
  sink->pushes = 0;
  EXPECT_NO_THROW(first->Value(false));
  EXPECT_GT(sink->pushes, 1) << "nothing stays cut after the push that was";
}

}  // namespace

namespace {

// The shipped term sheets and the culture chosen afresh, as the app starts in English.
class LocalizedLinks : public Links {
 protected:
  // The base fixture has already been built, so the runtime exists here. The reset drops what an
  // earlier test may have chosen, such as a language, before the sheets folder is set.
  LocalizedLinks() {
    Localization::LocalizationManager::Reset();
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    Haldor::ExtensionMethods::ResetCultureInfo();
  }
  // Undone after each test because the manager and the culture are static and would carry over
  // into other suites. This body runs before the base class tears down the runtime.
  ~LocalizedLinks() override {
    Localization::LocalizationManager::Reset();
    Haldor::ExtensionMethods::ResetCultureInfo();
  }
};

TEST_F(LocalizedLinks, NumbersReachATextInTheAppsCulture) {
  auto* text = UiComponent<Engine::Text>("text");
  L::LinkableFloat percent;
  percent.links = {text};
  // A float is shown as a percentage, so the fraction 0.5 becomes "50%"; an int is shown as a
  // whole number with its digits grouped.
  percent.Value(0.5f);
  EXPECT_EQ(text->text(), "50%");
  L::LinkableInt count;
  count.links = {text};
  count.Value(1234567);
  EXPECT_EQ(text->text(), "1,234,567");
}

// Regression: a percentage was written in the app's culture; it follows the phone's own
// (current) culture, as whole numbers follow the app's.
TEST_F(LocalizedLinks, APercentageReachesATextInThePhonesOwnCulture) {
  // The default locale of ICU belongs to the whole process, so it is saved here and put back
  // before the expectations are checked.
  const icu::Locale before = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale::getGermany(), status);
  ASSERT_TRUE(U_SUCCESS(status));
  auto* text = UiComponent<Engine::Text>("text");
  L::LinkableFloat percent;
  percent.links = {text};
  percent.Value(0.5f);
  // Copied out at once, because the count below is pushed into the same text and overwrites it.
  const std::string german = text->text();
  L::LinkableInt count;
  count.links = {text};
  // German groups digits with points, as in 1.234.567, so commas in the result can come only from
  // the app's culture.
  count.Value(1234567);
  const std::string whole = text->text();
  icu::Locale::setDefault(before, status);
  EXPECT_EQ(german, "50\u00A0%") << "German writes a no-break space before the sign";
  EXPECT_EQ(whole, "1,234,567") << "the app's culture (English) for whole numbers";
}

TEST_F(LocalizedLinks, ATermReachesATextAsItsTranslationAndALocalizeComponentAsItsKey) {
  // Chosen before the push: the text receives the finished translation in the language current at
  // that moment, while the Localize component receives the key itself.
  Localization::LocalizationManager::CurrentLanguage("FRENCH");
  auto* text = UiComponent<Engine::Text>("text");
  auto* localize = Component<Localization::Localize>("localize");
  L::LinkableTerm term;
  term.links = {text, localize};
  term.Value(Haldor::Term("GAME_2021_AND_LATER"));
  EXPECT_EQ(text->text(), "2021 et plus récents");
  EXPECT_EQ(localize->Term(), "GAME_2021_AND_LATER");
  term.Value(std::nullopt);
  EXPECT_EQ(text->text(), "");
}

}  // namespace

namespace {

TEST_F(Links, RenderersTakeTheirSpriteColourTextureAndMaterial) {
  auto* sprites = Component<Engine::SpriteRenderer>("sprite");
  auto* mesh = Component<Engine::MeshRenderer>("mesh");
  auto* glowing = Component<Engine::MeshRenderer>("glowing");
  auto* bare = Component<Engine::MeshRenderer>("bare");
  auto* material = Assets::Create<Engine::Material>("Surface");
  auto* glow = Assets::Create<Engine::Material>("Glow");
  L::LinkableMaterial materials;
  materials.links = {mesh};
  // Has to come before the texture push below, which writes into the material that the mesh has by
  // then.
  materials.Value(material);
  glowing->material(glow);
  Engine::Ref<Engine::Sprite> sprite = Testing::KindSamples<Engine::Ref<Engine::Sprite>>::First();
  Engine::Ref<Engine::Texture> texture = Testing::KindSamples<Engine::Ref<Engine::Texture>>::First();
  L::LinkableSprite picture;
  picture.links = {sprites};
  picture.Value(sprite);
  L::LinkableColor tint;
  tint.links = {sprites};
  tint.Value(Engine::Color{0, 1, 0, 1});
  L::LinkableTexture surface;
  // The renderer without a material is listed to show that such a push passes it by: none is
  // created for it, and its material stays null.
  surface.links = {mesh, bare};
  surface.Value(texture);
  L::LinkableTextureEmission emission;
  emission.links = {glowing};
  // The emission kind sets two textures on the material, the main one and the emission map. The
  // plain texture kind sets the main one only, which is why the mesh's emission map is expected to
  // be null.
  emission.Value(texture);
  EXPECT_EQ(mesh->material(), material);
  EXPECT_EQ(sprites->sprite(), sprite.Get());
  EXPECT_EQ(sprites->color(), (Engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(material->mainTexture(), texture.Get());
  EXPECT_EQ(material->GetTexture("_EmissionMap"), nullptr);
  EXPECT_EQ(glow->mainTexture(), texture.Get());
  EXPECT_EQ(glow->GetTexture("_EmissionMap"), texture.Get());
  EXPECT_EQ(bare->material(), nullptr);
}

TEST_F(Links, AColourTintsAParticleSystemThroughItsRendererMaterial) {
  GameObject* sparks = GameObject::Create("Sparks");
  auto* system = sparks->AddComponent<Engine::ParticleSystem>();
  auto* renderer = sparks->AddComponent<Engine::ParticleSystemRenderer>();
  auto* material = Assets::Create<Engine::Material>("Sparkle");
  // The link names the particle system, but the colour ends up in the material of the renderer on
  // the same object. The checks read the material asset, so the push must write to that asset and
  // not to a copy. The colour goes into _TintColor, and _Color is not created along the way.
  renderer->material(material);
  L::LinkableColor tint;
  tint.links = {system};
  tint.Value(Engine::Color{1, 0.5f, 0, 0.75f});
  EXPECT_EQ(material->GetColor("_TintColor"), (Engine::Color{1, 0.5f, 0, 0.75f}));
  EXPECT_FALSE(material->HasProperty("_Color"));
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0);
}

// A system with nothing to tint warns with its name and what is missing; the other targets of
// the same push still get the colour.
TEST_F(Links, AParticleSystemWithoutRendererOrMaterialWarnsAndTheOthersStillTakeTheColour) {
  struct Case {
    const char* name;
    bool withRenderer;
    const char* missing;
  };
  // The two ways in which there is nothing to tint: no renderer at all, and a renderer that has no
  // material. The last field is the end of the warning expected for each.
  const Case cases[] = {
      {"Bare", false, "has no particle renderer"},
      {"Unpainted", true, "has no material on its particle renderer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* effect = GameObject::Create(c.name);
    auto* system = effect->AddComponent<Engine::ParticleSystem>();
    Engine::ParticleSystemRenderer* renderer =
        c.withRenderer ? effect->AddComponent<Engine::ParticleSystemRenderer>() : nullptr;
    auto* sprite = Component<Engine::SpriteRenderer>("sprite");
    L::LinkableColor tint;
    // The system comes before the sprite, so the sprite's colour shows that the warning did not
    // end the push.
    tint.links = {system, sprite};
    tint.Value(Engine::Color{0, 0, 1, 1});
    EXPECT_EQ(sprite->color(), (Engine::Color{0, 0, 1, 1}));
    if (renderer) {
      EXPECT_EQ(renderer->material(), nullptr);
    }
    // For the first case the text is "the particle system Bare has no particle renderer". The
    // capture is shared by both rounds, so the name in the text keeps each count to its own case.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, std::string("the particle system ") + c.name + " " + c.missing), 1);
  }
}

}  // namespace
