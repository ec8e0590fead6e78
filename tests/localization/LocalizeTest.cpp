/*
 * Checks that Localize keeps a text target in step with the current language. The fixture puts a
 * ShownText and a Localize on one object and sets a term, and Localize writes the translation
 * through SetLocalizedText. A new language, term or target leads to a fresh write, as does
 * enabling the component again after a missed change. The tests see this through the stored text
 * and the count of writes.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/localization/Localize.h"
#include "platform/localization/LocalizedString.h"
#include "tests/localization/LocalizationFixture.h"

using Engine::GameObject;
using Localization::LocalizationManager;
using Localization::Localize;

namespace {

// A text element as the UI layer's will be: it keeps what it was given to show.
class ShownText : public Engine::Component, public Localization::ITextTarget {
 public:
  void SetLocalizedText(const std::string& p_text) override {
    text = p_text;
    ++writes;
  }
  std::string text;
  // Tells a missing write apart from one that repeats the same text.
  int writes = 0;
};

class LocalizedText : public Testing::LocalizationTest {
 protected:
  LocalizedText() {
    GameObject* object = GameObject::Create("Title");
    shown = object->AddComponent<ShownText>();
    localize = object->AddComponent<Localize>();
    localize->SetTerm("CONSOLE_SELECTION_TITLE");
  }
  ShownText* shown = nullptr;
  Localize* localize = nullptr;
};

TEST_F(LocalizedText, FollowsTheLanguageAtRunTime) {
  EXPECT_EQ(shown->text, "Where is the game running?");
  LocalizationManager::CurrentLanguage("FRENCH");
  EXPECT_EQ(shown->text, "Sur quelle plateforme le jeu est-il lancé\u00A0?");
  LocalizationManager::CurrentLanguage("JAPANESE");
  EXPECT_EQ(shown->text, "ゲームはどの機種で起動していますか？");
  // The text was already right straight after the language change; these frames show that nothing
  // later overwrites it.
  rt.Frames(3);
  EXPECT_EQ(shown->text, "ゲームはどの機種で起動していますか？");
  localize->SetTerm("WAITING_FOR_GAME");
  EXPECT_EQ(shown->text, "ゲームを待っています…");
}

TEST_F(LocalizedText, ADisabledComponentCatchesUpWhenEnabledAgain) {
  localize->enabled(false);
  // Read after disabling, so only a write caused by the language change could alter the count.
  const int writes = shown->writes;
  LocalizationManager::CurrentLanguage("GERMAN");
  EXPECT_EQ(shown->writes, writes);
  localize->enabled(true);
  EXPECT_EQ(shown->text, "Wo läuft das Spiel?");
}

TEST_F(LocalizedText, WritesToTheTargetItIsGivenAndSkipsAMissingOne) {
  GameObject* other = GameObject::Create("Subtitle");
  auto* subtitle = other->AddComponent<ShownText>();
  localize->Target(subtitle);
  EXPECT_EQ(subtitle->text, "Where is the game running?");
  // Destroys the target at once, so it is gone before the next language change. The subtitle
  // pointer must not be used from here on.
  GameObject::DestroyImmediate(other);
  LocalizationManager::CurrentLanguage("POLISH");  // the target is gone: back to the object's own
  EXPECT_EQ(shown->text, "Na jakiej platformie działa gra?");

  localize->Target(localize);  // a component that shows no text is refused
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "shows no text"), 1);
  // The refused target changes nothing: the next text still goes to the ShownText on the
  // component's own object.
  LocalizationManager::CurrentLanguage("ITALIAN");
  EXPECT_EQ(shown->text, "Su quale piattaforma è avviato il gioco?");

  GameObject* bare = GameObject::Create("Bare");
  auto* alone = bare->AddComponent<Localize>();
  alone->SetTerm("MIC_ON");  // nothing to write to, and no fault
  // Still the single error from the refused target, so the component with nowhere to write added
  // none.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
}

TEST_F(LocalizedText, ALocalizedStringReadsInTheCurrentLanguage) {
  // Holds the term and not a text: the same const object gives a different result after each
  // language change.
  const Localization::LocalizedString title{"ERROR_NO_GAME_TITLE"};
  LocalizationManager::CurrentLanguage("TRADITIONAL CHINESE");
  EXPECT_EQ(title.ToString(), "找不到遊戲");
  LocalizationManager::CurrentLanguage("SIMPLIFIED CHINESE");
  EXPECT_EQ(title.ToString(), "找不到游戏");
}

}  // namespace
