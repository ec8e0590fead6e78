// The splash's start-up work: targets, frame rate, the command handlers wired once, the language
// table, the two start counters (saved before the cool-down) and the scene it opens.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "app/GameGlobals.h"
#include "app/ScenesController.h"
#include "app/SplashController.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/PrefsStore.h"
#include "platform/localization/LocalizationManager.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::SystemLanguage;
using Localization::LocalizationManager;

// A real in-memory store that also remembers what it held each time it was saved.
class SavingStore final : public Engine::PrefsStore {
 public:
  std::optional<Engine::PrefValue> Get(const std::string& p_key) const override { return inner_->Get(p_key); }
  void Set(const std::string& p_key, const Engine::PrefValue& p_value) override { inner_->Set(p_key, p_value); }
  void Delete(const std::string& p_key) override { inner_->Delete(p_key); }
  void DeleteAll() override { inner_->DeleteAll(); }
  // Copies both counters out of the inner store at the moment of saving, so a test can tell values
  // written before the save from values written after it.
  void Save() override {
    ++saves;
    savedPlayCount = inner_->Get(SplashController::PlayCount);
    savedMajNewApp = inner_->Get(SplashController::PlayCountMajNewApp);
  }
  int saves = 0;
  std::optional<Engine::PrefValue> savedPlayCount;
  std::optional<Engine::PrefValue> savedMajNewApp;

 private:
  std::unique_ptr<Engine::PrefsStore> inner_ = Engine::MakeMemoryPrefsStore();
};

// One app start: the splash in its first scene, the two scenes it may open, a phone language.
struct AppStart {
  // p_before fills the store before the runtime exists, so its values look like those left by an
  // earlier start. Without it the store is empty, as on a fresh install.
  explicit AppStart(SystemLanguage p_language = SystemLanguage::English,
                    const std::function<void(SavingStore&)>& p_before = {}) {
    auto owned = std::make_unique<SavingStore>();
    // Ownership moves on into the runtime options below; this raw pointer keeps the store readable
    // for the tests.
    store = owned.get();
    if (p_before) p_before(*store);
    Engine::RuntimeOptions options;
    options.prefs = std::move(owned);
    options.systemLanguage = p_language;
    rt = std::make_unique<Testing::TestRuntime>(std::move(options));
    LocalizationManager::Reset();
    LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    // The scene names are static and would otherwise carry over from the preceding test.
    ScenesController::CurrentScene(std::nullopt);
    ScenesController::PreviousScene(std::nullopt);
    // ZEP and PC differ from the QX and PS4 that the tests expect, so a splash that wrote nothing
    // would be noticed.
    GameGlobals::Instance().SKUTarget(SKU::ZEP);
    GameGlobals::Instance().PlatformTarget(Platform::PC);
    // The builder captures this, so an AppStart has to stay at its address while the scene can
    // still be built. The handler hook is set after AddComponent returns, and the tests still
    // count one call, so the splash calls it later than that.
    Engine::SceneManager::RegisterScene(ScenesController::SplashScene, [this](Engine::Scene&) {
      Engine::GameObject::Create("ScenesController")->AddComponent<ScenesController>();
      splash = Engine::GameObject::Create("Splash")->AddComponent<SplashController>();
      splash->ConnectCommandHandlers = [this] { ++wirings; };
    });
    Engine::SceneManager::RegisterScene(ScenesController::ConsoleSelectionScene, [](Engine::Scene&) {});
    Engine::SceneManager::RegisterScene(ScenesController::TutorialScene, [](Engine::Scene&) {});
    rt->runtime->Start();
    rt->Frame();
  }
  ~AppStart() { LocalizationManager::Reset(); }

  std::string Active() const { return Engine::SceneManager::GetActiveScene().name(); }
  // Wraps an int as the stored type, so that a comparison with a saved counter fails when the key
  // was absent as well as when the value differs.
  static std::optional<Engine::PrefValue> Int(int p_value) { return Engine::PrefValue{p_value}; }

  SavingStore* store = nullptr;
  std::unique_ptr<Testing::TestRuntime> rt;
  SplashController* splash = nullptr;
  int wirings = 0;
};

TEST(SplashController, AFreshInstallCountsOneStartOfEachAndOpensTheTutorialsAfterTwoSeconds) {
  AppStart app;
  ASSERT_NE(app.splash, nullptr);
  EXPECT_TRUE(app.splash->IsFirstPlay);
  EXPECT_TRUE(app.splash->IsFirstPlayMajNewApp);
  // Written and saved in the first frame, before the cool-down.
  EXPECT_EQ(app.store->saves, 1);
  EXPECT_EQ(app.store->savedPlayCount, AppStart::Int(1));
  EXPECT_EQ(app.store->savedMajNewApp, AppStart::Int(1));
  // Created: frame rate, targets, handlers once, language.
  EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(GameGlobals::Instance().SKUTarget(), SKU::QX);
  EXPECT_EQ(GameGlobals::Instance().PlatformTarget(), Platform::PS4);
  EXPECT_EQ(app.wirings, 1);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "ENGLISH");

  // With the frame stepped by AppStart this makes 111 frames, still short of the 2 s cool-down.
  // The 15 frames that follow bring it to 126, or 2.1 s, so the scene has to change between those
  // two points.
  app.rt->Frames(110);  // 1.83 s more
  EXPECT_EQ(app.Active(), "SplashScene");
  app.rt->Frames(15);
  EXPECT_EQ(app.Active(), "TutosScene");
  EXPECT_EQ(ScenesController::PreviousScene(), "SplashScene");
  EXPECT_EQ(app.wirings, 1) << "the handlers are connected once, for the life of the app";
}

TEST(SplashController, ASecondStartOpensTheConsoleSelectionAndCountsTwo) {
  AppStart app(SystemLanguage::English, [](SavingStore& p_store) {
    // A counter of 1 stands for one earlier start; this start raises each to 2.
    p_store.Set(SplashController::PlayCount, 1);
    p_store.Set(SplashController::PlayCountMajNewApp, 1);
  });
  EXPECT_FALSE(app.splash->IsFirstPlay);
  EXPECT_FALSE(app.splash->IsFirstPlayMajNewApp);
  app.rt->Frames(125);
  EXPECT_EQ(app.Active(), "ConsoleSelectionScene");
  EXPECT_EQ(Engine::PlayerPrefs::GetInt(SplashController::PlayCount), 2);
  EXPECT_EQ(Engine::PlayerPrefs::GetInt(SplashController::PlayCountMajNewApp), 2);
}

TEST(SplashController, AnInstallWithoutTheSecondCounterSeesTheTutorialsOnceMore) {
  // Only the first counter exists: it goes from 7 to 8, while the missing second one starts at 1.
  // The tutorials open although IsFirstPlay is false, so the second counter decides the scene.
  AppStart first(SystemLanguage::English, [](SavingStore& p_store) { p_store.Set(SplashController::PlayCount, 7); });
  EXPECT_FALSE(first.splash->IsFirstPlay);
  EXPECT_TRUE(first.splash->IsFirstPlayMajNewApp);
  first.rt->Frames(125);
  EXPECT_EQ(first.Active(), "TutosScene");
  EXPECT_EQ(Engine::PlayerPrefs::GetInt(SplashController::PlayCount), 8);
  EXPECT_EQ(Engine::PlayerPrefs::GetInt(SplashController::PlayCountMajNewApp), 1);

  // The next start finds both.
  AppStart next(SystemLanguage::English, [](SavingStore& p_store) {
    // Each AppStart has its own memory store, so the values the first start ended with are seeded
    // here by hand.
    p_store.Set(SplashController::PlayCount, 8);
    p_store.Set(SplashController::PlayCountMajNewApp, 1);
  });
  next.rt->Frames(125);
  EXPECT_EQ(next.Active(), "ConsoleSelectionScene");
}

TEST(SplashController, AStoredCounterOfAnotherTypeStillCountsAsPresent) {
  AppStart app(SystemLanguage::English, [](SavingStore& p_store) {
    // A string cannot be read as a count, yet the key exists; IsFirstPlay must therefore depend on
    // presence and not on the number.
    p_store.Set(SplashController::PlayCount, std::string("garbage"));
    p_store.Set(SplashController::PlayCountMajNewApp, std::numeric_limits<std::int32_t>::max());
  });
  EXPECT_FALSE(app.splash->IsFirstPlay);
  EXPECT_FALSE(app.splash->IsFirstPlayMajNewApp);
  // The counter stops at 2147483647; one more would overflow the signed 32-bit value.
  EXPECT_EQ(Engine::PlayerPrefs::GetInt(SplashController::PlayCountMajNewApp),
            std::numeric_limits<std::int32_t>::max());
  app.rt->Frames(125);
  EXPECT_EQ(app.Active(), "ConsoleSelectionScene");
}

struct LanguageCase {
  SystemLanguage system;
  const char* language;
};

// GoogleTest finds this by argument-dependent lookup and prints the language pair in failures
// instead of the raw bytes of the struct.
void PrintTo(const LanguageCase& p_case, std::ostream* p_out) {
  *p_out << Engine::SystemLanguageName(p_case.system) << " -> " << p_case.language;
}

class SplashLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(SplashLanguage, ThePhonesLanguagePicksTheTexts) {
  // Each row goes through a whole app start, so both the bare mapping and the language really set
  // by the splash are checked.
  AppStart app(GetParam().system);
  EXPECT_EQ(SplashController::LanguageFor(GetParam().system), GetParam().language);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), GetParam().language);
}

// Languages without texts of their own in this table, such as Portuguese, and Unknown fall back to
// "ENGLISH". The last argument names each test after its system language, and GoogleTest needs
// those names unique, so a system language may appear in only one row.
INSTANTIATE_TEST_SUITE_P(
    Table, SplashLanguage,
    ::testing::Values(LanguageCase{SystemLanguage::Chinese, "SIMPLIFIED CHINESE"},
                      LanguageCase{SystemLanguage::ChineseSimplified, "SIMPLIFIED CHINESE"},
                      LanguageCase{SystemLanguage::ChineseTraditional, "TRADITIONAL CHINESE"},
                      LanguageCase{SystemLanguage::French, "FRENCH"}, LanguageCase{SystemLanguage::German, "GERMAN"},
                      LanguageCase{SystemLanguage::Italian, "ITALIAN"},
                      LanguageCase{SystemLanguage::Japanese, "JAPANESE"},
                      LanguageCase{SystemLanguage::Polish, "POLISH"}, LanguageCase{SystemLanguage::Spanish, "SPANISH"},
                      LanguageCase{SystemLanguage::Portuguese, "ENGLISH"},
                      LanguageCase{SystemLanguage::English, "ENGLISH"},
                      LanguageCase{SystemLanguage::Unknown, "ENGLISH"}),
    [](const auto& p_info) { return std::string(Engine::SystemLanguageName(p_info.param.system)); });

}  // namespace
