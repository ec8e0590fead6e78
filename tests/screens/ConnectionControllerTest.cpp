// The connection screen's controller on a bare rig of its parts (the scene itself is checked by
// ConnectionScreenTest): discovery, the action button's roles, the host list, the console
// filter, and a client that cannot discover.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/ConsoleSelection.h"
#include "app/ScenesController.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/localization/Localize.h"
#include "platform/ui/UiObjects.h"
#include "screens/ConnectionController.h"
#include "screens/HostCaption.h"
#include "screens/XboxConnectionController.h"
#include "tests/screens/DiscoveringClient.h"
#include "tests/screens/ScreenStandIns.h"
#include "tests/support/TestRuntime.h"

namespace {

using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::NetworkController;

// A text with its localized text component, as the scene's texts are.
Engine::Text* LocalizedText(const char* p_name, Engine::RectTransform* p_parent) {
  // The Localize component is not returned, but TermOf() and the state tests look it up on the
  // same object, so a text made without it would break them.
  auto* rect = Engine::CreateUiObject(p_name, p_parent);
  auto* text = rect->gameObject()->AddComponent<Engine::Text>();
  rect->gameObject()->AddComponent<Localization::Localize>();
  return text;
}

// Serves both as the action button and as the builder of each host row. The title is a child of
// the button's object, which is why a test can climb from a title back to its ButtonController.
ButtonController* MakeButton(const char* p_name, Engine::RectTransform* p_parent) {
  auto* rect = Engine::CreateUiObject(p_name, p_parent);
  auto* parts = rect->gameObject()->AddComponent<ButtonController>();
  parts->button = rect->gameObject()->AddComponent<Engine::Button>();
  parts->title = LocalizedText("Title", rect);
  return parts;
}

// Compares the term key rather than the translated text, so the expectations hold in whatever
// language is current. The component is dereferenced unchecked: pass only texts made by
// LocalizedText().
std::string TermOf(const Engine::Ref<Engine::Text>& p_text) {
  return p_text->GetComponent<Localization::Localize>()->Term();
}

class ConnectionControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Steam is the default choice because the host list is filtered by the selected console, and
    // most tests announce "Windows" hosts, which Steam lists. A test for another console selects
    // it before it calls Screen().
    Testing::RegisterStandInScenes();
    ConsoleSelection::SelectedConsole(::Console::Steam);
  }
  // Runs before the fixture's members are destroyed, so the facade lets go of the client while it
  // still exists.
  void TearDown() override { Testing::ReleaseFacadeClient(); }

  // Call it before Screen(): the first discovery starts in the frame that Screen() runs, and a
  // client set later would miss it.
  void UseClient(Haldor::Network::Client::INetworkController* p_client) { Testing::UseFacadeClient(p_client); }

  // The screen's parts, then one frame so that it starts.
  ConnectionController* Screen() {
    // Every part is assigned before the frame at the end, since the screen first uses its parts
    // when it starts in that frame.
    auto* canvas = Engine::CreateCanvas("Canvas");
    auto* root = canvas->GetComponent<Engine::RectTransform>();
    auto* machine = Engine::Assets::Create<Engine::AnimatorController>("ConnectionState");
    for (const char* parameter : {"hasConsole", "Searching", "Connecting"}) {
      machine->AddParameter(parameter, Engine::AnimatorControllerParameterType::Bool);
    }
    machine->AddState("Idle");
    auto* go = root->gameObject();
    animator = go->AddComponent<Engine::Animator>();
    animator->runtimeAnimatorController(machine);
    auto* screen = go->AddComponent<ConnectionController>();
    layout = Engine::CreateUiObject("Hosts", root);
    screen->buttons.buttonLayout = layout->transform();
    // The template is a function that builds a fresh row under the parent it is given. The parent
    // must have a RectTransform, which the "Hosts" object brings along.
    screen->buttons.buttonTemplate =
        Engine::Assets::Create<Engine::ObjectTemplate>("HostButton", [](Engine::Transform* p_parent) {
          return MakeButton("HostButton", p_parent->GetComponent<Engine::RectTransform>())->gameObject();
        });
    // Placed beside the host layout, not in it, so HostTitles() never takes the action button for
    // a host.
    screen->buttons.buttonDiscover = action = MakeButton("ActionButton", root);
    screen->animators.ConnectionStateAnimator = animator;
    screen->texts.SearchText = LocalizedText("Status", root);
    screen->texts.EmptyTitle = LocalizedText("EmptyTitle", root);
    screen->texts.EmptyHint = LocalizedText("EmptyHint", root);
    rt.Frame();
    return screen;
  }

  // Titles come in child order, so index 0 is the first row. A destroyed row can remain a child
  // until the engine removes it; skipping the pending ones lets a test see an emptied list right
  // after the click, without another frame. Each child needs a ButtonController.
  std::vector<Engine::Text*> HostTitles() const {
    std::vector<Engine::Text*> out;
    for (Engine::Transform* child : layout->transform()->Children()) {
      if (child->gameObject()->IsDestroyPending()) continue;
      out.push_back(child->gameObject()->GetComponent<ButtonController>()->title.Get());
    }
    return out;
  }
  // Fires the click event itself, with no pointer involved. Whether a person could press the
  // button is a separate question, which tests ask through interactable().
  static void Click(ButtonController* p_button) { p_button->button->onClick().Invoke(); }
  // The frame lets a requested scene change take place before the name is read. It also means that
  // the screen's objects may be gone afterwards, so check them first.
  std::string ActiveScene() {
    rt.Frame();
    return Engine::SceneManager::GetActiveScene().name();
  }

  // Declared first, so the runtime is built before the client and outlives it.
  Testing::TestRuntime rt;
  Testing::DiscoveringClient client;
  // These three are null until Screen() fills them.
  Engine::Animator* animator = nullptr;
  Engine::RectTransform* layout = nullptr;
  ButtonController* action = nullptr;
};

TEST_F(ConnectionControllerTest, StartsADiscoveryOnTheLocalNetwork) {
  UseClient(&client);
  ConnectionController* screen = Screen();
  EXPECT_EQ(client.discoverCalls, 1);
  EXPECT_TRUE(animator->GetBool("Searching"));
  EXPECT_EQ(TermOf(screen->texts.SearchText), "Connexion_Seek");
  EXPECT_EQ(TermOf(action->title), "Connexion_Refresh");
  EXPECT_EQ(TermOf(screen->texts.EmptyHint), ConnectionController::EmptyHintTerm);
  // The state is still Discovering, so the button refreshes through a reset instead of starting a
  // second discovery.
  Click(action);
  EXPECT_EQ(client.resetCalls, 1);
}

TEST_F(ConnectionControllerTest, WithoutALocalNetworkWaitsForTheActionButton) {
  // Carrier data is a connection, but not a local network, so nothing is searched for at the
  // start. The click below searches all the same, with the reachability unchanged.
  rt.reachability = Engine::NetworkReachability::ReachableViaCarrierDataNetwork;
  UseClient(&client);
  Screen();
  EXPECT_EQ(client.discoverCalls, 0);
  EXPECT_EQ(TermOf(action->title), "Connexion_Retry");
  Click(action);
  EXPECT_EQ(client.discoverCalls, 1);
}

// One row of the state table. Where "does" is "nothing", the two flags and the two terms describe
// what was there before: the test presets the opposite of each flag and expects it to stay.
struct StateCase {
  LinkState state;
  const char* does;  // "discover", "refresh", "disconnect" or "nothing"
  bool searching, connecting;
  const char* actionTerm;
  const char* statusTerm;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Failures then name the state instead of dumping bytes.
void PrintTo(const StateCase& p_case, std::ostream* p_out) {
  *p_out << Haldor::Network::Client::ToString(p_case.state);
}

class ConnectionButtonState : public ConnectionControllerTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ConnectionButtonState, GivesTheActionButtonItsRole) {
  const StateCase& c = GetParam();
  // Keeps the screen from searching by itself, so the action button starts out with
  // "Connexion_Retry" and later changes come from the state reported below.
  rt.reachability = Engine::NetworkReachability::NotReachable;
  UseClient(&client);
  ConnectionController* screen = Screen();
  // A known starting point: Initialized wrote its terms; the status line says "Idle".
  screen->texts.SearchText->GetComponent<Localization::Localize>()->SetTerm("Idle");
  // Presetting the opposite proves that a handled state writes both flags. Disconnecting, for
  // example, has false and false: both are set to true here and must still be true afterwards.
  animator->SetBool("Searching", !c.searching);
  animator->SetBool("Connecting", !c.connecting);
  client.State(c.state);
  EXPECT_EQ(TermOf(action->title), c.actionTerm);
  EXPECT_EQ(TermOf(screen->texts.SearchText), c.statusTerm);
  if (std::string(c.does) != "nothing") {
    EXPECT_EQ(animator->GetBool("Searching"), c.searching);
    EXPECT_EQ(animator->GetBool("Connecting"), c.connecting);
  } else {  // unchanged
    EXPECT_EQ(animator->GetBool("Searching"), !c.searching);
    EXPECT_EQ(animator->GetBool("Connecting"), !c.connecting);
  }
  // Cleared so that only the click counts. Each comparison also checks that the other calls did
  // not happen; a "nothing" row expects none, even though its title still reads "Connexion_Retry".
  client.discoverCalls = client.resetCalls = client.disconnectCalls = 0;
  Click(action);
  EXPECT_EQ(client.discoverCalls, std::string(c.does) == "discover" ? 1 : 0);
  EXPECT_EQ(client.resetCalls, std::string(c.does) == "refresh" ? 1 : 0);
  EXPECT_EQ(client.disconnectCalls, std::string(c.does) == "disconnect" ? 1 : 0);
}

// Initialized and Connected have tests of their own: the first keeps the status line, the second
// changes the scene. The test name is taken from the state, and names must be unique, so a state
// can appear only once here.
INSTANTIATE_TEST_SUITE_P(
    States, ConnectionButtonState,
    ::testing::Values(StateCase{LinkState::Discovering, "refresh", true, false, "Connexion_Refresh", "Connexion_Seek"},
                      StateCase{LinkState::Connecting, "disconnect", false, true, "Connexion_Abort",
                                "Connexion_Connecting"},
                      StateCase{LinkState::Disconnecting, "nothing", false, false, "Connexion_Retry", "Idle"},
                      StateCase{LinkState::Reconnecting, "nothing", false, false, "Connexion_Retry", "Idle"}),
    [](const auto& p_info) { return Haldor::Network::Client::ToString(p_info.param.state); });

TEST_F(ConnectionControllerTest, InitializedSearchesAgainAndKeepsTheStatusLine) {
  UseClient(&client);
  ConnectionController* screen = Screen();
  client.State(LinkState::Initialized);
  EXPECT_FALSE(animator->GetBool("Searching"));
  EXPECT_FALSE(animator->GetBool("Connecting"));
  EXPECT_EQ(TermOf(action->title), "Connexion_Retry");
  EXPECT_EQ(TermOf(screen->texts.SearchText), "Connexion_Seek");
  Click(action);
  // One discovery from the start of the screen and one from the click.
  EXPECT_EQ(client.discoverCalls, 2);
}

TEST_F(ConnectionControllerTest, TheSameHostTwiceMakesOneButtonThatConnectsToTheLatest) {
  UseClient(&client);
  ConnectionController* screen = Screen();
  auto* first = client.Announce("Living room PC", "Windows", "192.168.1.20");
  // The address is the same as the first one's and only the name differs, so this counts as the
  // same host.
  auto* second = client.Announce("Living room PC (renamed)", "Windows", "192.168.1.20");
  client.Announce("Office PC", "Windows", "192.168.1.31");
  const auto titles = HostTitles();
  ASSERT_EQ(titles.size(), 2U);
  EXPECT_EQ(titles[0]->text(), "Living room PC");  // the caption stays
  EXPECT_EQ(titles[1]->text(), "Office PC");
  EXPECT_TRUE(screen->hasConsole());
  EXPECT_EQ(screen->consolesButtonDictionnary.size(), 2U);
  // The dictionary is keyed by the host object: the second announcement replaced the first as key
  // of the same row. Three announcements thus leave two entries.
  EXPECT_EQ(screen->consolesButtonDictionnary.count(first), 0U);
  // The row still shows the first name, yet its click must connect to the second object.
  titles[0]->GetComponentInParent<ButtonController>()->button->onClick().Invoke();
  ASSERT_EQ(client.connectCalls.size(), 1U);
  EXPECT_EQ(client.connectCalls[0], second);
}

TEST_F(ConnectionControllerTest, DiscoverAndRefreshEmptyTheList) {
  UseClient(&client);
  ConnectionController* screen = Screen();
  client.Announce("A", "Windows", "10.0.0.1");
  client.Announce("B", "Windows", "10.0.0.2");
  Click(action);  // refresh while discovering
  EXPECT_TRUE(HostTitles().empty());
  EXPECT_TRUE(screen->consolesButtonDictionnary.empty());
  EXPECT_FALSE(screen->hasConsole());
  client.Announce("C", "Windows", "10.0.0.3");
  // Ends the search, which turns the button from refresh to discover, so the next click empties
  // the list by the other route.
  client.State(LinkState::Initialized);
  Click(action);  // search again
  EXPECT_TRUE(HostTitles().empty());
  EXPECT_FALSE(animator->GetBool("hasConsole"));
}

struct FilterCase {
  ::Console selected;
  // Passed as the second argument of Announce(); the filter is judged by this and not by the
  // host's name.
  const char* hardwareId;
  bool listed;
};
void PrintTo(const FilterCase& p_case, std::ostream* p_out) {
  *p_out << ConsoleSelection::Name(p_case.selected) << " sees " << p_case.hardwareId;
}
class ConnectionHostFilter : public ConnectionControllerTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ConnectionHostFilter, ListsOnlyHostsOfTheSelectedConsole) {
  const FilterCase& c = GetParam();
  ConsoleSelection::SelectedConsole(c.selected);
  UseClient(&client);
  Screen();
  client.Announce("Host", c.hardwareId, "10.1.1.1");
  EXPECT_EQ(HostTitles().size(), c.listed ? 1U : 0U);
}

// PS4 lists "PS4", "Pro" and "Base". XB1 takes "XboxOne" but not "XboxOneX", so a matching
// beginning is not enough. With PS5 or no console selected, the hosts tried here are listed
// unfiltered.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionHostFilter,
    ::testing::Values(FilterCase{::Console::PS4, "PS4", true}, FilterCase{::Console::PS4, "Pro", true},
                      FilterCase{::Console::PS4, "Base", true}, FilterCase{::Console::PS4, "Switch", false},
                      FilterCase{::Console::Switch, "Switch", true}, FilterCase{::Console::Switch, "PS4", false},
                      FilterCase{::Console::XB1, "XboxOne", true}, FilterCase{::Console::XB1, "XboxOneX", false},
                      FilterCase{::Console::Steam, "Windows", true}, FilterCase{::Console::Steam, "XboxOne", false},
                      FilterCase{::Console::Steam, "PS4Pro", false}, FilterCase{::Console::PS5, "anything", true},
                      FilterCase{::Console::None, "PS4", true}));

TEST_F(ConnectionControllerTest, ConnectedOpensTheInGameScreenWithoutAButtonUpdate) {
  UseClient(&client);
  Screen();
  const auto listenersBefore = action->button->onClick().ListenerCount();
  animator->SetBool("Searching", true);
  client.State(LinkState::Connected);
  // Checked before ActiveScene(), whose frame may replace the scene and these objects with it. A
  // button update would have rewritten the flag.
  EXPECT_TRUE(animator->GetBool("Searching"));
  EXPECT_EQ(action->button->onClick().ListenerCount(), listenersBefore);
  EXPECT_EQ(ActiveScene(), ScenesController::InGameScene);
}

struct ExitCase {
  ::Console selected;
  // Points at the static string of ScenesController and is read only when the test runs.
  const std::string* scene;
};
void PrintTo(const ExitCase& p_case, std::ostream* p_out) { *p_out << ConsoleSelection::Name(p_case.selected); }
class ConnectionExit : public ConnectionControllerTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ConnectionExit, DisconnectsAndGoesBackToTheRightSelection) {
  ConsoleSelection::SelectedConsole(GetParam().selected);
  UseClient(&client);
  // Exit() disconnects even though no host was ever connected.
  Screen()->Exit();
  EXPECT_EQ(client.disconnectCalls, 1);
  EXPECT_EQ(ActiveScene(), *GetParam().scene);
}

// Switch and PS4 return to the game selection, Steam and XB1 to the console selection.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectionExit,
                         ::testing::Values(ExitCase{::Console::Switch, &ScenesController::GameSelectionScene},
                                           ExitCase{::Console::PS4, &ScenesController::GameSelectionScene},
                                           ExitCase{::Console::Steam, &ScenesController::ConsoleSelectionScene},
                                           ExitCase{::Console::XB1, &ScenesController::ConsoleSelectionScene}));

TEST_F(ConnectionControllerTest, TheBackKeyLeavesTheLinkAlone) {
  UseClient(&client);
  Screen();
  // The key is held during the frame that ActiveScene() runs, which is where the screen sees it,
  // and released afterwards so that it does not stay down. Unlike Exit(), this route must not
  // disconnect.
  Engine::Input::ReportKey(Engine::KeyCode::Escape, true);
  EXPECT_EQ(ActiveScene(), ScenesController::ConsoleSelectionScene);
  Engine::Input::ReportKey(Engine::KeyCode::Escape, false);
  EXPECT_EQ(client.disconnectCalls, 0);
}

// Steam with no client behind the facade: nothing to search with, but the way out works (the
// action button is the way back to the console choice).
TEST_F(ConnectionControllerTest, WithoutAClientTheScreenSaysSoAndStaysUsable) {
  ConnectionController* screen = Screen();
  EXPECT_FALSE(screen->CanDiscover());
  EXPECT_EQ(TermOf(screen->texts.EmptyTitle), ConnectionController::UnavailableTitleTerm);
  EXPECT_EQ(TermOf(screen->texts.EmptyHint), ConnectionController::UnavailableHintTerm);
  EXPECT_TRUE(action->button->interactable());
  EXPECT_EQ(TermOf(action->title), ConnectionController::ChooseConsoleTerm);
  screen->Tuto();
  EXPECT_EQ(ActiveScene(), ScenesController::TutorialScene);
}

// The LAN client is still the facade's client (a console was picked before): its discovery is
// not implemented. The failure is logged and the screen carries on.
TEST_F(ConnectionControllerTest, AClientThatCannotDiscoverIsSurvived) {
  // A component has to live on a game object, so this client is created through the engine instead
  // of being a fixture member.
  auto* lan = Engine::GameObject::Create("Lan")->AddComponent<Haldor::Network::Client::LiteNetGameClient>();
  UseClient(lan);
  // The capture has to exist before Screen(), because the failure happens in its frame. Console
  // output is off only for that stretch, to keep an expected error out of the test output; the
  // capture still counts it.
  const Engine::LogCapture log;
  Engine::Log::SetConsoleEnabled(false);
  ConnectionController* screen = Screen();
  Engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "ConnectionController.Discover"), 1) << log.Dump();
  // After the failed attempt the screen treats this client like a missing one and shows the same
  // hint.
  EXPECT_FALSE(screen->CanDiscover());
  EXPECT_EQ(TermOf(screen->texts.EmptyHint), ConnectionController::UnavailableHintTerm);
  EXPECT_TRUE(HostTitles().empty());
  screen->Exit();
  EXPECT_EQ(ActiveScene(), ScenesController::ConsoleSelectionScene);
}

struct CaptionCase {
  const char* name;
  const char* caption;
};
void PrintTo(const CaptionCase& p_case, std::ostream* p_out) { *p_out << p_case.caption; }
class HostCaptionCases : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(HostCaptionCases, DropsControlsAndCutsLongNames) {
  EXPECT_EQ(HostCaption(GetParam().name, 12), GetParam().caption);
}

// The limit of 12 counts characters, not bytes: the Japanese name keeps 12 characters, which are
// 36 bytes. The ellipsis comes on top, and "A very long " keeps its final space as the twelfth.
// Exactly 12 characters stay uncut. Of an escape sequence only the control character goes, so
// "[2J" remains; invalid bytes and the direction override vanish.
INSTANTIATE_TEST_SUITE_P(Cases, HostCaptionCases,
                         ::testing::Values(CaptionCase{"Office PC", "Office PC"},
                                           CaptionCase{"Bad\x1b[2Jname\n", "Bad[2Jname"},
                                           CaptionCase{"A very long host name", "A very long …"},
                                           CaptionCase{"リビングのパソコンです。ようこそ", "リビングのパソコンです。…"},
                                           CaptionCase{"\xff\xfeok\u202e", "ok"},
                                           CaptionCase{"exactly12chr", "exactly12chr"}));

// The Xbox controller holds the display and changes nothing, whatever is asked of it.
TEST_F(ConnectionControllerTest, TheXboxControllerDoesNothing) {
  // A working client is offered on purpose, so that zero calls mean the controller left it alone.
  UseClient(&client);
  auto* go = Engine::GameObject::Create("Xbox");
  auto* xbox = go->AddComponent<XboxConnectionController>();
  xbox->animators.ConnectionStateAnimator = go->AddComponent<Engine::Animator>();
  // One frame to start the controller, and another after the request so that a delayed reaction
  // would show up too.
  rt.Frame();
  xbox->ConnectToConsole();
  rt.Frame();
  EXPECT_EQ(client.discoverCalls, 0);
  EXPECT_TRUE(client.connectCalls.empty());
  EXPECT_EQ(client.ConnectionState(), LinkState::Initialized);
}

}  // namespace
