// The connection screen as a person meets it: built by its scene builder, driven by clicks on
// its objects through the pointer events, and rendered to PNG in four sizes and languages with
// the draw-list checks (texts inside their rectangles, not cut off, not overlapping).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConsoleSelection.h"
#include "app/ScenesController.h"
#include "link/NetworkController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/localization/Localize.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/TermSheet.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AppScenes.h"
#include "scenes/UiBuilders.h"
#include "screens/ConnectionController.h"
#include "tests/screens/DiscoveringClient.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"

namespace {

using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::NetworkController;
using ::testing::IsEmpty;
using namespace Scenes;

// The object at a path of names from a root ("ConnectionCanvas/Content/ActionButton").
Engine::GameObject* Find(const std::string& p_path) {
  const auto slash = p_path.find('/');
  Engine::GameObject* root = Engine::GameObject::Find(p_path.substr(0, slash));
  Engine::Transform* at = root ? root->transform() : nullptr;
  for (std::size_t from = slash; at && from != std::string::npos;) {
    const auto next = p_path.find('/', from + 1);
    at = at->Find(p_path.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1));
    from = next;
  }
  return at ? at->gameObject() : nullptr;
}

class ConnectionScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Localization::LocalizationManager::Reset();
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    Engine::Screen::ReportSize(1080, 1920);
    Engine::SceneManager::RegisterScene(ScenesController::ConnectionScene, Scenes::BuildConnectionScene);
    for (const std::string* name : {&ScenesController::ConsoleSelectionScene, &ScenesController::GameSelectionScene,
                                    &ScenesController::InGameScene, &ScenesController::TutorialScene}) {
      Engine::SceneManager::RegisterScene(*name, [](Engine::Scene&) { Engine::GameObject::Create("Root"); });
    }
    ConsoleSelection::SelectedConsole(::Console::Steam);
  }
  void TearDown() override {
    NetworkController::UnregisterCallbacks();
    NetworkController::Instance(nullptr);
    ConsoleSelection::SelectedConsole(::Console::None);
    Localization::LocalizationManager::Reset();
  }

  void Open(bool p_withClient) {
    if (p_withClient) {
      NetworkController::Instance(&client);
      NetworkController::RegisterCallbacks();
    }
    Engine::SceneManager::LoadScene(ScenesController::ConnectionScene);
    Settle();
    screen = Engine::Object::FindObjectOfType<ConnectionController>();
    ASSERT_NE(screen, nullptr);
  }
  // Long enough for every state change to finish its motion.
  void Settle() { rt.Frames(20, 0.02); }

  // A press and a release at the centre of the object, as a finger would.
  void Click(const std::string& p_path) {
    Engine::GameObject* target = Find(p_path);
    ASSERT_NE(target, nullptr) << p_path;
    const auto corners = target->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    const Engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    ASSERT_EQ(Engine::EventSystem::Hit(centre), target) << p_path << " is covered or not a target";
    events.PointerDown(centre);
    events.PointerUp(centre);
    rt.Frame();
  }
  std::string ActiveScene() {
    rt.Frame();
    return Engine::SceneManager::GetActiveScene().name();
  }
  std::vector<std::string> HostNames() {
    std::vector<std::string> out;
    for (Engine::Transform* row : Find("ConnectionCanvas/Content/Hosts")->transform()->Children()) {
      if (!row->gameObject()->IsDestroyPending()) out.push_back(row->Find("Label")->gameObject()->GetComponent<Engine::Text>()->text());
    }
    return out;
  }
  bool Shown(const std::string& p_path) { return Find(p_path) && Find(p_path)->activeInHierarchy(); }

  // The screen in the four looks a reviewer checks; each must pass the draw-list checks.
  void RenderAll(const std::string& p_state) {
    struct Look {
      int width, height;
      const char* language;
    };
    for (const Look look : {Look{1080, 1920, "ENGLISH"}, Look{1080, 1920, "GERMAN"}, Look{1080, 1920, "JAPANESE"},
                            Look{720, 1280, "ENGLISH"}}) {
      Engine::Screen::ReportSize(look.width, look.height);
      Localization::LocalizationManager::CurrentLanguage(look.language);
      rt.Frame();
      const std::string file = "connection-" + p_state + "-" + std::to_string(look.width) + "x" +
                               std::to_string(look.height) + "-" + look.language + ".png";
      const Engine::DrawList& list = render.Render(look.width, look.height, look.language, file);
      EXPECT_THAT(Testing::CheckScreen(list), IsEmpty()) << file;
    }
    Engine::Screen::ReportSize(1080, 1920);
    Localization::LocalizationManager::CurrentLanguage("ENGLISH");
    rt.Frame();
  }

  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Testing::ScreenRender render;
  Testing::DiscoveringClient client;
  ConnectionController* screen = nullptr;
};

TEST_F(ConnectionScreen, NothingFoundShowsWhatToCheck) {
  Open(true);
  EXPECT_EQ(client.discoverCalls, 1);
  client.State(LinkState::Initialized);  // the search ended empty
  Settle();
  EXPECT_TRUE(Shown("ConnectionCanvas/Content/EmptyState"));
  EXPECT_FALSE(Shown("ConnectionCanvas/Content/Status"));
  EXPECT_EQ(Ui::TermOf(screen->texts.EmptyHint.Get())->Term(), ConnectionController::EmptyHintTerm);
  RenderAll("empty");
  Click("ConnectionCanvas/Content/ActionButton");  // search again
  EXPECT_EQ(client.discoverCalls, 2);
}

TEST_F(ConnectionScreen, SearchingShowsTheWaitingDots) {
  Open(true);
  EXPECT_TRUE(Shown("ConnectionCanvas/Content/Status/SearchingDots"));
  EXPECT_FALSE(Shown("ConnectionCanvas/Content/EmptyState"));
  RenderAll("searching");
  Click("ConnectionCanvas/Content/ActionButton");  // refresh
  EXPECT_EQ(client.resetCalls, 1);
}

TEST_F(ConnectionScreen, ThreeHostsAreThreeRowsAndATapConnects) {
  Open(true);
  client.Announce("Living room PC", "Windows", "192.168.1.20");
  auto* office = client.Announce("Büro-Rechner von Anna", "Windows", "192.168.1.31");
  client.Announce("ゲーミングPC", "SteamDeck", "192.168.1.44");
  client.Announce("Console", "XboxOne", "192.168.1.50");  // not a Steam host
  client.State(LinkState::Initialized);
  Settle();
  EXPECT_THAT(HostNames(), ::testing::ElementsAre("Living room PC", "Büro-Rechner von Anna", "ゲーミングPC"));
  EXPECT_FALSE(Shown("ConnectionCanvas/Content/EmptyState"));
  RenderAll("three-hosts");

  Find("ConnectionCanvas/Content/Hosts")->transform()->GetChild(1)->gameObject()->name("OfficeRow");
  Click("ConnectionCanvas/Content/Hosts/OfficeRow");
  ASSERT_EQ(client.connectCalls.size(), 1U);
  EXPECT_EQ(client.connectCalls[0], office);
  Settle();
  EXPECT_TRUE(Shown("ConnectionCanvas/Content/Status"));
  EXPECT_FLOAT_EQ(Find("ConnectionCanvas/Content/Hosts")->GetComponent<Engine::CanvasGroup>()->alpha(), Theme::kDisabledAlpha);
  Click("ConnectionCanvas/Content/ActionButton");  // abort
  EXPECT_EQ(client.disconnectCalls, 1);
}

// Steam with no discovering client behind the facade: no host, an empty state that says so,
// and every way out works.
TEST_F(ConnectionScreen, WithoutADiscoveringClientItStaysUsable) {
  Open(false);
  EXPECT_TRUE(Shown("ConnectionCanvas/Content/EmptyState"));
  EXPECT_EQ(Ui::TermOf(screen->texts.EmptyTitle.Get())->Term(), ConnectionController::UnavailableTitleTerm);
  EXPECT_TRUE(HostNames().empty());
  RenderAll("unavailable");
  // The dimmed action button takes the press and does nothing.
  Click("ConnectionCanvas/Content/ActionButton");
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), ScenesController::ConnectionScene);
  Click("ConnectionCanvas/TopBar/HelpButton");
  EXPECT_EQ(ActiveScene(), ScenesController::TutorialScene);
}

TEST_F(ConnectionScreen, WithoutADiscoveringClientExitAndBackLeave) {
  Open(false);
  Click("ConnectionCanvas/TopBar/ExitButton");
  EXPECT_EQ(ActiveScene(), ScenesController::ConsoleSelectionScene);
  Engine::SceneManager::LoadScene(ScenesController::ConnectionScene);
  rt.Frames(2);
  Engine::Input::ReportKey(Engine::KeyCode::Escape, true);
  rt.Frame();
  Engine::Input::ReportKey(Engine::KeyCode::Escape, false);
  EXPECT_EQ(ActiveScene(), ScenesController::ConsoleSelectionScene);
}

// Every term of the screen's own sheet is filled in all nine languages.
TEST(ConnectionTerms, TheSheetIsCompleteInTheNineLanguages) {
  const auto sheet = Localization::TermSheet::Load(std::filesystem::path(COMPANION_SHIPPED_SHEETS) / "connection.csv");
  const std::vector<std::string> languages{"ENGLISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH",
                                           "POLISH", "JAPANESE", "SIMPLIFIED CHINESE", "TRADITIONAL CHINESE"};
  EXPECT_EQ(sheet.Languages(), languages);
  EXPECT_THAT(sheet.Errors(), IsEmpty());
  EXPECT_EQ(sheet.TermCount(), 11U);
  for (const std::string& key : sheet.Terms()) {
    for (const auto& language : languages) {
      const auto text = sheet.Text(key, language);
      EXPECT_TRUE(text && !text->empty()) << key << " in " << language;
    }
  }
}

}  // namespace
