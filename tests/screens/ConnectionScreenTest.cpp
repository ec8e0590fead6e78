// The connection screen as a person meets it: the app started headless, the Steam card of the
// console selection pressed, the screen driven by clicks on its objects through the pointer
// events, and rendered to PNG in four sizes and languages with
// the draw-list checks (texts inside their rectangles, not cut off, not overlapping).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConsoleSelection.h"
#include "app/ScenesController.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/Responses.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/Localize.h"
#include "platform/localization/TermSheet.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AppScenes.h"
#include "scenes/UiBuilders.h"
#include "screens/ConnectionController.h"
#include "tests/screens/DiscoveringClient.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/ScreenStandIns.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "widgets/ButtonController.h"

namespace {

using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::NetworkController;
using ::testing::IsEmpty;
using namespace Scenes;

Testing::ScreenFixtureOptions NoConsole() {
  Testing::ScreenFixtureOptions options = Testing::StartedBefore();
  options.console = false;
  return options;
}

// The app from its start: past the splash to the console selection, then the Steam card.
class ConnectionScreen : public ::testing::Test {
 protected:
  void TearDown() override { Testing::ReleaseFacadeClient(); }

  void Open(bool p_withClient) {
    app.SkipSplash();
    ASSERT_TRUE(app.WaitForScene(ScenesController::ConsoleSelectionScene));
    if (p_withClient) Testing::UseFacadeClient(&client);
    ASSERT_TRUE(app.Click("SteamButton"));
    ASSERT_TRUE(app.WaitForScene(ScenesController::ConnectionScene));
    Settle();
    screen = Engine::Object::FindObjectOfType<ConnectionController>();
    ASSERT_NE(screen, nullptr);
  }
  // Long enough for the fade and every state change to finish its motion.
  void Settle() { app.Seconds(0.4); }
  bool Click(const std::string& p_path) { return app.Click(p_path); }
  std::string ActiveScene() {
    app.Frame();
    return app.ActiveScene();
  }
  std::vector<std::string> HostNames() {
    std::vector<std::string> out;
    for (Engine::Transform* row : app.Find("HostList/Hosts")->transform()->Children()) {
      if (!row->gameObject()->IsDestroyPending() && row->gameObject()->GetComponent<ButtonController>()) {
        out.push_back(row->Find("Label")->gameObject()->GetComponent<Engine::Text>()->text());
      }
    }
    return out;
  }
  bool Shown(const std::string& p_path) const { return app.Find(p_path) != nullptr; }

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
      app.Frame();
      const std::string file = "connection-" + p_state + "-" + std::to_string(look.width) + "x" +
                               std::to_string(look.height) + "-" + look.language + ".png";
      EXPECT_THAT(Testing::CheckScreen(app.Render(file, look.width, look.height, look.language)), IsEmpty()) << file;
    }
    Engine::Screen::ReportSize(1080, 1920);
    Localization::LocalizationManager::CurrentLanguage("ENGLISH");
    app.Frame();
  }

  Testing::ScreenFixture app{NoConsole()};
  Testing::DiscoveringClient client;
  ConnectionController* screen = nullptr;
};

TEST_F(ConnectionScreen, NothingFoundShowsWhatToCheck) {
  Open(true);
  EXPECT_EQ(client.discoverCalls, 1);
  client.State(LinkState::Initialized);  // the search ended empty
  Settle();
  EXPECT_TRUE(Shown("EmptyState"));
  EXPECT_FALSE(Shown("Content/Status"));
  EXPECT_EQ(Ui::TermOf(screen->texts.EmptyHint.Get())->Term(), ConnectionController::EmptyHintTerm);
  RenderAll("empty");
  Click("ActionButton");  // search again
  EXPECT_EQ(client.discoverCalls, 2);
}

TEST_F(ConnectionScreen, SearchingShowsTheWaitingDots) {
  Open(true);
  EXPECT_TRUE(Shown("Status/SearchingDots"));
  EXPECT_FALSE(Shown("EmptyState"));
  EXPECT_TRUE(Shown("QX18_APP_Searching_Loop"));  // the searching sound loops meanwhile
  RenderAll("searching");
  Click("ActionButton");  // refresh
  EXPECT_EQ(client.resetCalls, 1);
  client.State(LinkState::Initialized);
  app.Seconds(0.2);
  EXPECT_FALSE(Shown("QX18_APP_Searching_Loop"));  // and stops with the search
}

// A tap on the host row links the app's LAN client to the console simulator (the discovering
// client hands the connection over with the simulator's pairing): the success sound plays and
// the in-game screen opens.
TEST_F(ConnectionScreen, ATapOnAHostConnectsAndOpensTheInGameScreen) {
  const ConsoleSim::ConsoleSimOptions console =
      Testing::CodeModeConsole(app.ConsoleOptions(), ConsoleSim::Platform::PS4);
  ASSERT_TRUE(app.StartConsole(console));  // a link in clear
  client.Inner(Haldor::Network::Client::LiteNetGameClient::Instance(), Testing::PairingFor(console));
  Open(true);

  client.Announce("Console simulator", "Windows", "127.0.0.1");
  app.Frame();
  bool successSound = false;
  ASSERT_TRUE(Click("Hosts/HostButton"));
  ASSERT_TRUE(app.Until([&] {
    successSound = successSound || Shown("QX18_APP_Connect_Ok");
    return app.ActiveScene() == ScenesController::InGameScene;
  })) << app.ActiveScene();
  successSound = successSound || Shown("QX18_APP_Connect_Ok");
  EXPECT_TRUE(successSound);
  EXPECT_EQ(NetworkController::ConnectionState(), LinkState::Connected);
  EXPECT_TRUE(app.Until([&] { return app.console()->ConnectedPhones() == 1; }));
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
  EXPECT_FALSE(Shown("EmptyState"));
  RenderAll("three-hosts");

  app.Find("HostList/Hosts")->transform()->GetChild(2)->gameObject()->name("OfficeRow");  // after the empty state
  Click("Hosts/OfficeRow");
  ASSERT_EQ(client.connectCalls.size(), 1U);
  EXPECT_EQ(client.connectCalls[0], office);
  Settle();
  EXPECT_TRUE(Shown("Content/Status"));
  // The whole list used to dim, the tapped row with it: that row now shows the accent outline
  // at full strength, the others dim, and no row takes a second tap.
  auto rowAlpha = [&](const std::string& p_row) {
    return app.Find("Hosts/" + p_row)->GetComponent<Engine::CanvasGroup>()->alpha();
  };
  EXPECT_FLOAT_EQ(app.Find("HostList/Hosts")->GetComponent<Engine::CanvasGroup>()->alpha(), 1.0f);
  EXPECT_TRUE(Shown("Hosts/OfficeRow/Chosen"));
  EXPECT_FLOAT_EQ(rowAlpha("OfficeRow"), 1.0f);
  app.Find("HostList/Hosts")->transform()->GetChild(1)->gameObject()->name("LivingRoomRow");
  EXPECT_FALSE(Shown("Hosts/LivingRoomRow/Chosen"));
  EXPECT_FLOAT_EQ(rowAlpha("LivingRoomRow"), Theme::kDisabledAlpha);
  EXPECT_EQ(screen->ChosenHost(), office);
  RenderAll("connecting");
  // A dimmed row is not where a tap lands.
  Engine::GameObject* dimmed = app.Find("Hosts/LivingRoomRow");
  Engine::GameObject* hit = Engine::EventSystem::Hit(app.CentreOf(*dimmed));
  EXPECT_TRUE(hit == nullptr || !hit->transform()->IsChildOf(dimmed->transform())) << hit->name();
  // Cancel is a secondary action: the outlined face, not the accent of "Search again".
  auto* face = app.Find("ActionButton")->GetComponent<Engine::Image>();
  EXPECT_EQ(face->sprite(), Theme::OutlineSprite());
  Click("ActionButton");  // abort
  EXPECT_EQ(client.disconnectCalls, 1);
  // Back to the list: every row plain and pressable again.
  client.State(LinkState::Initialized);
  Settle();
  EXPECT_FALSE(Shown("Hosts/OfficeRow/Chosen"));
  EXPECT_FLOAT_EQ(rowAlpha("LivingRoomRow"), 1.0f);
  EXPECT_TRUE(app.Find("Hosts/LivingRoomRow")->GetComponent<Engine::CanvasGroup>()->blocksRaycasts());
}

// A host is a computer, not a Wi-Fi fault: its row used to lead with the Wi-Fi picture. It
// leads with the computer's silhouette and ends with a chevron.
TEST_F(ConnectionScreen, AHostRowShowsAComputerAndAChevron) {
  Open(true);
  client.Announce("Office", "Windows", "10.0.0.7");
  client.State(LinkState::Initialized);
  Settle();
  ASSERT_EQ(HostNames().size(), 1U);
  Engine::GameObject* row = app.Find("Hosts/HostButton");
  ASSERT_NE(row, nullptr);
  const Engine::Transform* icon = row->transform()->Find("Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetSiblingIndex(), 0);
  EXPECT_EQ(icon->gameObject()->GetComponent<Engine::Image>()->sprite(), Theme::ConsoleSprite(::Console::Steam));
  const Engine::Transform* chevron = row->transform()->Find("Chevron");
  ASSERT_NE(chevron, nullptr);
  EXPECT_EQ(chevron->GetSiblingIndex(), row->transform()->childCount() - 1);
}

// More hosts than room: the list scrolls under its own edge and leaves the action button be.
TEST_F(ConnectionScreen, ManyHostsScrollAboveTheActionButton) {
  Open(true);
  for (int i = 1; i <= 9; ++i)
    client.Announce("Computer " + std::to_string(i), "Windows", "10.0.0." + std::to_string(i));
  client.State(LinkState::Initialized);
  Settle();
  EXPECT_EQ(HostNames().size(), 9U);
  EXPECT_THAT(Testing::CheckScreen(app.Render("connection-many-hosts-1080x1920-ENGLISH.png")), IsEmpty());
  auto* hosts = app.Find("HostList/Hosts")->GetComponent<Engine::RectTransform>();
  const float before = hosts->anchoredPosition().y;
  // A thumb drags the list up by 400 px.
  const Engine::Vector2 centre = app.CentreOf(*app.Find("HostList"));
  app.Drag(centre, {centre.x, centre.y + 400}, 8);
  Settle();
  EXPECT_GT(hosts->anchoredPosition().y, before + 100);
  EXPECT_TRUE(client.connectCalls.empty());  // a drag is no tap
  Click("ActionButton");                     // still reachable: search again
  EXPECT_EQ(client.discoverCalls, 2);
}

// Steam with no discovering client behind the facade: no host, an empty state that says what
// Steam needs, and every way out works. It used to show a Wi-Fi picture in the warning colour
// under "Tap one to connect" and a dimmed "Search again" as its largest element.
TEST_F(ConnectionScreen, WithoutADiscoveringClientItStaysUsable) {
  Open(false);
  EXPECT_TRUE(Shown("EmptyState"));
  EXPECT_EQ(Ui::TermOf(screen->texts.EmptyTitle.Get())->Term(), ConnectionController::UnavailableTitleTerm);
  EXPECT_FALSE(Shown("EmptyState/Icon"));
  EXPECT_FALSE(Shown("Subtitle"));
  EXPECT_TRUE(HostNames().empty());
  RenderAll("unavailable");
  Click("ConnectionCanvas/TopBar/HelpButton");
  EXPECT_EQ(ActiveScene(), ScenesController::TutorialScene);
}

// There the action button is the way back: it says so and opens the console selection.
TEST_F(ConnectionScreen, WithoutADiscoveringClientTheActionButtonLeadsBackToTheConsoles) {
  Open(false);
  auto* action = app.Find("ActionButton")->GetComponent<ButtonController>();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Ui::TermOf(action->title.Get())->Term(), ConnectionController::ChooseConsoleTerm);
  EXPECT_TRUE(action->button->interactable());
  Click("ActionButton");
  EXPECT_EQ(ActiveScene(), ScenesController::ConsoleSelectionScene);
}

TEST_F(ConnectionScreen, WithoutADiscoveringClientExitAndBackLeave) {
  Open(false);
  Click("ConnectionCanvas/TopBar/ExitButton");
  EXPECT_EQ(ActiveScene(), ScenesController::ConsoleSelectionScene);
  app.Seconds(0.4);
  ASSERT_TRUE(app.Click("SteamButton"));
  ASSERT_TRUE(app.WaitForScene(ScenesController::ConnectionScene));
  app.PressKey(Engine::KeyCode::Escape);
  EXPECT_EQ(ActiveScene(), ScenesController::ConsoleSelectionScene);
}

// The longest texts of the screen (the empty state's and the unavailable one's) fit in every
// shipped language, not only in the three kept as pictures.
TEST_F(ConnectionScreen, EveryLanguageFits) {
  Open(true);
  client.State(LinkState::Initialized);
  Settle();
  for (const char* language : {"ENGLISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH", "POLISH", "JAPANESE",
                               "SIMPLIFIED CHINESE", "TRADITIONAL CHINESE"}) {
    Localization::LocalizationManager::CurrentLanguage(language);
    app.Frame();
    EXPECT_THAT(Testing::CheckScreen(app.Render({}, 1080, 1920, language)), IsEmpty()) << language;
    EXPECT_THAT(Testing::CheckScreen(app.Render({}, 720, 1280, language)), IsEmpty()) << language;
  }
  Testing::ReleaseFacadeClient();
  Localization::LocalizationManager::CurrentLanguage("ENGLISH");
  app.Click("ConnectionCanvas/TopBar/ExitButton");
  ASSERT_TRUE(app.WaitForScene(ScenesController::ConsoleSelectionScene));
  app.Seconds(0.4);
  ASSERT_TRUE(app.Click("SteamButton"));  // now with no discovering client
  ASSERT_TRUE(app.WaitForScene(ScenesController::ConnectionScene));
  Settle();
  screen = Engine::Object::FindObjectOfType<ConnectionController>();
  ASSERT_FALSE(screen->CanDiscover());
  for (const char* language :
       {"FRENCH", "GERMAN", "ITALIAN", "SPANISH", "POLISH", "SIMPLIFIED CHINESE", "TRADITIONAL CHINESE"}) {
    Localization::LocalizationManager::CurrentLanguage(language);
    app.Frame();
    EXPECT_THAT(Testing::CheckScreen(app.Render({}, 1080, 1920, language)), IsEmpty()) << language;
  }
}

// Every term of the screen's own sheet is filled in all nine languages.
TEST(ConnectionTerms, TheSheetIsCompleteInTheNineLanguages) {
  const auto sheet = Localization::TermSheet::Load(std::filesystem::path(COMPANION_SHIPPED_SHEETS) / "connection.csv");
  const std::vector<std::string> languages{"ENGLISH",
                                           "FRENCH",
                                           "GERMAN",
                                           "ITALIAN",
                                           "SPANISH",
                                           "POLISH",
                                           "JAPANESE",
                                           "SIMPLIFIED CHINESE",
                                           "TRADITIONAL CHINESE"};
  EXPECT_EQ(sheet.Languages(), languages);
  EXPECT_THAT(sheet.Errors(), IsEmpty());
  EXPECT_EQ(sheet.TermCount(), 12U);
  for (const std::string& key : sheet.Terms()) {
    for (const auto& language : languages) {
      const auto text = sheet.Text(key, language);
      EXPECT_TRUE(text && !text->empty()) << key << " in " << language;
    }
  }
}

}  // namespace
