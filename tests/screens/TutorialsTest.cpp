// The tutorial screen as the app builds it: which pages open for each console and each way in,
// where closing it leads, the store button, and how its pages look in the shipped languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameGlobals.h"
#include "app/ScenesController.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Settings.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/Localize.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "scenes/AppScenes.h"
#include "scenes/Theme.h"
#include "scenes/UiBuilders.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/GamePlatformLine.h"
#include "screens/TutorialNewApp.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"
#include "widgets/ScrollRectAdvanced.h"

namespace {

using Engine::GameObject;

// A first start shows three pages; the console selection's help button all of that kind.
const std::vector<std::string> kFirstStart = {"WelcomePage", "WifiPage", "PinPage"};
// Page numbers in the tests below count from 0 into the list that the way in opens.
// CompatibilityPage is 4 here and in kFromPin but 1 in kFromGameSelection, so a page moved in a
// list needs the numbers in the cases changed too.
const std::vector<std::string> kWelcome = {"WelcomePage",       "WifiPage",      "PinPage",   "NotFoundPage",
                                           "CompatibilityPage", "ReconnectPage", "NewAppPage"};
const std::vector<std::string> kFromPin = {"PinPage", "WifiPage", "NotFoundPage", "ReconnectPage", "CompatibilityPage"};
const std::vector<std::string> kFromGameSelection = {"EditionPage", "CompatibilityPage", "PinPage", "WifiPage"};
const std::vector<std::string> kSteam = {"SteamPage", "WifiPage", "SteamNotFoundPage"};

// The tutorial screen alone: the real scene, the other screens as empty stand-ins under their
// names, so that closing it shows where it leads.
struct TutosApp {
  // The localization is reset and pointed at the shipped sheets, and the scenes are registered,
  // before the runtime starts, so that the first scene already finds its texts and any scene it
  // asks for.
  explicit TutosApp(Engine::RuntimeOptions p_options = {}) : rt(std::move(p_options)) {
    Localization::LocalizationManager::Reset();
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    for (const std::string& name :
         {ScenesController::SplashScene, ScenesController::ConsoleSelectionScene, ScenesController::GameSelectionScene,
          ScenesController::PinScene, ScenesController::ConnectionScene, ScenesController::InGameScene}) {
      // Closing the tutorials only has to change the active scene, so an empty scene under the
      // right name is enough to see where it leads.
      Engine::SceneManager::RegisterScene(name, Scenes::BuildPlaceholderScene);
    }
    Engine::SceneManager::RegisterScene(ScenesController::TutorialScene, Scenes::BuildTutosScene);
    rt.runtime->Start();
    rt.Frame();
  }
  // The localization manager is shared by the process. Resetting it keeps this test's sheets
  // folder and language out of the next one.
  ~TutosApp() { Localization::LocalizationManager::Reset(); }

  // Opens the tutorials from p_from with p_console picked, as that screen's help button does.
  void OpenFrom(const std::string& p_from, Console p_console) {
    // Loading p_from and running a frame makes it the current scene, so that the tutorial load
    // below records it as the previous one. The console is set in between, because the tutorials
    // choose their pages as they open.
    ScenesController::LoadScene(p_from);
    rt.Frame();
    ConsoleSelectionController::SelectedConsole(p_console);
    ScenesController::LoadScene(ScenesController::TutorialScene);
    rt.Frames(2);
  }

  std::vector<std::string> Pages() const {
    std::vector<std::string> names;
    if (GameObject* pages = GameObject::Find("Pages")) {
      for (const Engine::Transform* page : pages->transform()->Children()) names.push_back(page->gameObject()->name());
    }
    return names;
  }
  // Gives -1 when there is no "Dots" object, to tell that from a row without dots. The dots are
  // not direct children of "Dots" but sit under its first child.
  int Dots() const {
    GameObject* dots = GameObject::Find("Dots");
    return dots ? dots->transform()->GetChild(0)->childCount() : -1;
  }
  // Null when the tutorials are not open or the view lacks the component. ShowPage uses the result
  // directly, so call that only after OpenFrom.
  ScrollRectAdvanced* Carousel() const {
    GameObject* view = GameObject::Find("Carousel");
    return view ? view->GetComponent<ScrollRectAdvanced>() : nullptr;
  }

  // A press and release on the middle of the named object as it is laid out on screen, through
  // the pointer events.
  bool Click(const std::string& p_name) {
    GameObject* object = GameObject::Find(p_name);
    if (!object) return false;
    // Lays the screen out now, so that the press lands where the object currently is and not where
    // an earlier layout had put it.
    Engine::RunLayout(&fonts);
    const auto corners = object->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 lie opposite each other, so their average is the middle: (100, 200) and
    // (300, 260) give (200, 230).
    const Engine::Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    events.PointerDown(at);
    events.PointerUp(at);
    rt.Frame();
    return true;
  }
  // Next until p_page (from 0) is shown and the carousel has come to rest.
  void ShowPage(int p_page) {
    // Only moves forward: asking for the current page or an earlier one returns at once. p_page
    // has to be a page that exists, since the loop ends only when the carousel reaches it. From
    // page 0, ShowPage(2) presses Next twice, with 100 frames after each for the movement.
    while (Carousel()->CurrentScreen() < p_page) {
      Click("NextButton");
      rt.Frames(100);
    }
  }
  // Press and release each get a frame of their own, so the key is seen going down and is up again
  // for the next use.
  void PressBack() {
    Engine::Input::ReportKey(Engine::KeyCode::Escape, true);
    rt.Frame();
    Engine::Input::ReportKey(Engine::KeyCode::Escape, false);
    rt.Frame();
  }

  // Declared first, so it is constructed before the event system and the fonts and destroyed after
  // them.
  Testing::TestRuntime rt;
  Engine::EventSystem events;
  Engine::SdlFonts fonts;
};

struct EntryCase {
  std::string from;
  Console console;
  std::vector<std::string> pages;
};

TEST(Tutorials, EachWayInShowsThePagesForItsConsole) {
  const EntryCase cases[] = {
      {ScenesController::SplashScene, Console::None, kFirstStart},
      {ScenesController::ConsoleSelectionScene, Console::None, kWelcome},
      {ScenesController::ConnectionScene, Console::Steam, kSteam},
      {ScenesController::GameSelectionScene, Console::PS4, kFromGameSelection},
      {ScenesController::GameSelectionScene, Console::Switch, kFromGameSelection},
      {ScenesController::PinScene, Console::PS4, kFromPin},
      {ScenesController::PinScene, Console::Switch, kFromPin},
      {ScenesController::PinScene, Console::XB1, kFromPin},
      {ScenesController::PinScene, Console::PS5, kFromPin},
  };
  for (const EntryCase& test : cases) {
    SCOPED_TRACE(test.from + " " + std::string(ConsoleSelectionController::Name(test.console)));
    TutosApp app;
    app.OpenFrom(test.from, test.console);
    EXPECT_EQ(app.Pages(), test.pages);
    // Each set here has at least three pages, so there is one dot per page. The rule that a single
    // page has no dot does not come into play.
    EXPECT_EQ(app.Dots(), static_cast<int>(test.pages.size()));
    ASSERT_NE(app.Carousel(), nullptr);
    EXPECT_EQ(app.Carousel()->CurrentScreen(), 0);
    // Skip belongs to the first start; a help visit has the cross alone.
    EXPECT_EQ(GameObject::Find("SkipButton") != nullptr, test.from == ScenesController::SplashScene);
  }
}

// Skip, on any page of a first start, closes the pages as the cross does: to the console selection.
TEST(Tutorials, SkipClosesAFirstStartsPagesLikeTheCross) {
  for (const int page : {0, 1, 2}) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    TutosApp app;
    app.OpenFrom(ScenesController::SplashScene, Console::None);
    app.ShowPage(page);
    // Checked on each page, since Skip has to stay available after the user has turned pages.
    ASSERT_NE(GameObject::Find("SkipButton"), nullptr);
    ASSERT_TRUE(app.Click("SkipButton"));
    // Click ran one frame, in which the press asked for the new scene. One more lets that scene
    // become the active one.
    app.rt.Frame();
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), ScenesController::ConsoleSelectionScene);
    EXPECT_EQ(ScenesController::PreviousScene(), ScenesController::TutorialScene);
  }
}

struct CloseCase {
  std::string from;
  Console console;
  std::string to;
};

TEST(Tutorials, CloseAndBackLeadBackWhereTheUserCameFrom) {
  const CloseCase cases[] = {
      {ScenesController::SplashScene, Console::None, ScenesController::ConsoleSelectionScene},
      {ScenesController::ConsoleSelectionScene, Console::None, ScenesController::ConsoleSelectionScene},
      {ScenesController::PinScene, Console::PS5, ScenesController::PinScene},
      {ScenesController::PinScene, Console::Switch, ScenesController::PinScene},
      {ScenesController::GameSelectionScene, Console::PS4, ScenesController::GameSelectionScene},
      {ScenesController::ConnectionScene, Console::Steam, ScenesController::ConnectionScene},
  };
  for (const bool byKey : {false, true}) {
    for (const CloseCase& test : cases) {
      SCOPED_TRACE(test.from + (byKey ? ", back key" : ", close button"));
      TutosApp app;
      app.OpenFrom(test.from, test.console);
      if (byKey) {
        // PressBack runs two frames itself, which is why only the button's branch needs an extra
        // one after the click.
        app.PressBack();
      } else {
        ASSERT_TRUE(app.Click("CloseButton"));
        app.rt.Frame();
      }
      EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), test.to);
      EXPECT_EQ(ScenesController::PreviousScene(), ScenesController::TutorialScene);
    }
  }
}

TEST(Tutorials, TheStoreButtonOpensTheAddressOfTheSettings) {
  const std::string address = "https://store.example.test/android/companion";
  Engine::RuntimeOptions options;
  // The store button picks its setting by platform, so the runtime has to be an Android one for
  // kAndroidStoreKey to be used.
  options.platform = Engine::RuntimePlatform::Android;
  TutosApp app(std::move(options));
  Engine::Settings::Clear();
  Engine::Settings::SetString(TutorialNewApp::kAndroidStoreKey, address);
  app.OpenFrom(ScenesController::ConsoleSelectionScene, Console::None);
  // The store button is on NewAppPage, the last of the seven, so this goes to page 6.
  app.ShowPage(static_cast<int>(kWelcome.size()) - 1);
  ASSERT_TRUE(app.Click("StoreButton"));
  EXPECT_EQ(app.rt.openedUrls, std::vector<std::string>{address});
  Engine::Settings::Clear();
}

TEST(Tutorials, TheButtonsFollowThePageAndDoneCloses) {
  TutosApp app;
  app.OpenFrom(ScenesController::SplashScene, Console::None);
  // This pointer is used for the rest of the test. The button stays active and is only faded and
  // blocked on the first page, whereas Next and Done are switched off, so that Find returns null
  // for the one not in use.
  auto* previous = GameObject::Find("PreviousButton")->GetComponent<Engine::CanvasGroup>();
  EXPECT_LT(previous->alpha(), 1.0f);
  EXPECT_FALSE(previous->blocksRaycasts());
  EXPECT_NE(GameObject::Find("NextButton"), nullptr);
  EXPECT_EQ(GameObject::Find("DoneButton"), nullptr);
  // On the first page a press on "previous" reaches nothing.
  ASSERT_TRUE(app.Click("PreviousButton"));
  EXPECT_EQ(app.Carousel()->CurrentScreen(), 0);
  app.ShowPage(1);
  // Exactly 1 can be expected here because ShowPage has let 100 frames pass, long enough for the
  // fade to finish.
  EXPECT_EQ(previous->alpha(), 1.0f);
  EXPECT_TRUE(previous->blocksRaycasts());
  // The last of three pages, number 2, is where Done takes the place of Next.
  app.ShowPage(static_cast<int>(kFirstStart.size()) - 1);
  EXPECT_EQ(GameObject::Find("NextButton"), nullptr);
  ASSERT_TRUE(app.Click("DoneButton"));
  app.rt.Frame();
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), ScenesController::ConsoleSelectionScene);
}

TEST(Tutorials, ASwipeOnThePagesTurnsThePageAndItsDot) {
  TutosApp app;
  app.OpenFrom(ScenesController::PinScene, Console::XB1);
  const Engine::Vector2 from{540.0f, 960.0f};
  app.events.PointerDown(from);
  // Ten steps of 30 to the left, one per frame, so the carousel sees a drag in progress and not a
  // single jump. x goes from 540 to 240, where the pointer is then released.
  for (int frame = 1; frame <= 10; ++frame) {
    app.events.PointerMove({from.x - 30.0f * static_cast<float>(frame), from.y});
    app.rt.Frame();
  }
  app.events.PointerUp({from.x - 300.0f, from.y});
  // Time for the carousel to settle on the next page after the release.
  app.rt.Frames(100);
  EXPECT_EQ(app.Carousel()->CurrentScreen(), 1);
  const Engine::Transform* dots = GameObject::Find("Dots")->transform()->GetChild(0);
  for (int index = 0; index < dots->childCount(); ++index) {
    // Checks each toggle, so the dot of the page just left has to be off as well.
    EXPECT_EQ(dots->GetChild(index)->gameObject()->GetComponent<Engine::Toggle>()->isOn(), index == 1) << index;
  }
}

// page is where the compatibility table sits in the set that from opens: 4, or 1 from the game
// selection. columns lists the console columns only; the test puts GameColumn in front.
struct TableCase {
  SKU sku;
  Console console;
  std::string from;
  int page;
  std::vector<std::string> games;
  std::vector<std::string> columns;
};

// Takes only children whose own active flag is set and whose name ends in p_suffix, in their order
// under the parent. In the header this leaves out hidden columns and anything that is not a
// column. A missing parent gives an empty list.
std::vector<std::string> ActiveChildren(const std::string& p_parent, const std::string& p_suffix) {
  std::vector<std::string> names;
  if (GameObject* parent = GameObject::Find(p_parent)) {
    for (const Engine::Transform* child : parent->transform()->Children()) {
      const std::string& name = child->gameObject()->name();
      if (child->gameObject()->activeSelf() && name.ends_with(p_suffix)) names.push_back(name);
    }
  }
  return names;
}

// The table lists the product line's titles, once per name, narrowed to the console picked.
TEST(Tutorials, TheCompatibilityTableListsTheTitlesTheAppAccepts) {
  // The order of the columns in the real header, with XB1 before Switch. The hand-made table in
  // the component tests has them the other way round.
  const std::vector<std::string> all = {"PS4Column", "PS5Column", "XB1Column", "SwitchColumn"};
  // The product line and the console both narrow the list. ALL adds two titles to the three of QX;
  // picking XB1 then drops Stagelight 2019, and picking Switch drops Chartbreak Sing 2. QX on PS5
  // leaves a single row.
  const TableCase cases[] = {
      {SKU::QX,
       Console::None,
       ScenesController::ConsoleSelectionScene,
       4,
       {"Cantora 2018", "Cantora 2019", "Cantora 2020"},
       all},
      {SKU::ALL,
       Console::None,
       ScenesController::ConsoleSelectionScene,
       4,
       {"Cantora 2018", "Cantora 2019", "Cantora 2020", "Chartbreak Sing 2", "Stagelight 2019"},
       all},
      {SKU::ALL,
       Console::XB1,
       ScenesController::PinScene,
       4,
       {"Cantora 2018", "Cantora 2019", "Cantora 2020", "Chartbreak Sing 2"},
       {"XB1Column"}},
      {SKU::ALL,
       Console::Switch,
       ScenesController::GameSelectionScene,
       1,
       {"Cantora 2018", "Cantora 2019", "Cantora 2020", "Stagelight 2019"},
       {"SwitchColumn"}},
      {SKU::QX, Console::PS5, ScenesController::PinScene, 4, {"Cantora 2020"}, {"PS5Column"}},
  };
  for (const TableCase& test : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(test.sku)) + " " +
                 std::string(ConsoleSelectionController::Name(test.console)));
    // Set before the app is built, so that the table is made for this product line.
    GameGlobals::Instance().SKUTarget(test.sku);
    TutosApp app;
    app.OpenFrom(test.from, test.console);
    app.ShowPage(test.page);
    std::vector<std::string> games;
    for (const Engine::Transform* row : GameObject::Find("Games")->transform()->Children()) {
      const auto* line = row->gameObject()->GetComponent<GamePlatformLine>();
      games.push_back(line->NameText->text());
      // Every title the app knows is of 2020 or before: each row says it needs the older app.
      EXPECT_EQ(Scenes::Ui::TermOf(line->AppText.Get())->Term(), "TUTO_COMPAT_OLDER_APP") << games.back();
      EXPECT_EQ(line->AppIcon->sprite(), line->OlderApp.icon.Get());
      EXPECT_NE(line->OlderApp.icon.Get(), line->ThisApp.icon.Get()) << "the mark is not a colour alone";
    }
    EXPECT_EQ(games, test.games);
    std::vector<std::string> columns = {"GameColumn"};
    columns.insert(columns.end(), test.columns.begin(), test.columns.end());
    EXPECT_EQ(ActiveChildren("Header", "Column"), columns);
  }
  // The product line belongs to a global object that outlives the test, so it is left at QX
  // whatever the order of the cases.
  GameGlobals::Instance().SKUTarget(SKU::QX);
}

// The pages, lists and pictures are made once: another visit adds no data asset.
TEST(Tutorials, AnotherVisitMakesNoNewAssets) {
  TutosApp app;
  app.OpenFrom(ScenesController::ConsoleSelectionScene, Console::None);
  app.ShowPage(4);  // the table has its rows
  // Counted after the first visit has reached the table, so whatever is made on the way there
  // belongs to the starting number. The second visit takes the same path, so any asset it adds
  // shows as a difference.
  const std::size_t assets = Engine::Assets::All().size();
  ASSERT_TRUE(app.Click("CloseButton"));
  app.rt.Frame();
  app.OpenFrom(ScenesController::ConsoleSelectionScene, Console::None);
  app.ShowPage(4);
  EXPECT_EQ(Engine::Assets::All().size(), assets);
  EXPECT_EQ(app.Pages(), kWelcome);
}

// A window that changes shape (a taller phone, a desktop window resized) lays the pages out again:
// the page shown stays in view and each page keeps the carousel's size.
TEST(Tutorials, AResizedWindowKeepsThePageShownAndLaysThePagesOutAgain) {
  TutosApp app;
  app.OpenFrom(ScenesController::SplashScene, Console::None);
  app.ShowPage(2);
  // Changes the window while page 2 is already shown. The frames after it give the carousel time
  // to notice and lay its pages out again.
  Engine::Screen::ReportSize(1080, 2340);
  app.rt.Frames(3);
  const GameObject* view = GameObject::Find("Carousel");
  const Engine::Rect shown = view->GetComponent<Engine::RectTransform>()->rectInCanvas();
  const Engine::Transform* pages = GameObject::Find("Pages")->transform();
  for (int index = 0; index < pages->childCount(); ++index) {
    const Engine::Rect page =
        pages->GetChild(index)->gameObject()->GetComponent<Engine::RectTransform>()->rectInCanvas();
    // Page 2 must lie exactly on the carousel, with the others at whole widths to its left. For a
    // carousel 1000 wide, page 0 is expected at -2000, page 1 at -1000 and page 2 at 0.
    EXPECT_NEAR(page.x - shown.x, shown.width * static_cast<float>(index - 2), 0.5f) << index;
    EXPECT_NEAR(page.height, shown.height, 0.5f) << index;
  }
  EXPECT_EQ(app.Carousel()->CurrentScreen(), 2);
  Testing::ScreenRender render;
  const Engine::DrawList& list = render.Render(1080, 2340, "ENGLISH", "tutos-first-pin-resized-ENGLISH-1080x2340.png");
  for (const std::string& problem : Testing::CheckScreen(list)) ADD_FAILURE() << problem;
}

// The titles used to sit wherever the page's picture pushed them (y 510 on one page, 970 on the
// next): every page's title now starts at the same place for a given window, whatever the page
// holds under it (an icon, the console and a TV, a table, a button), on phones, a tablet and
// landscape windows.
TEST(Tutorials, EveryPagePutsItsTitleAtTheSamePlace) {
  struct Way {
    std::string from;
    Console console;
  };
  // The four ways open the four different page sets, so pages that never appear together are still
  // compared with one another.
  const Way ways[] = {{ScenesController::ConsoleSelectionScene, Console::None},
                      {ScenesController::PinScene, Console::PS4},
                      {ScenesController::GameSelectionScene, Console::Switch},
                      {ScenesController::ConnectionScene, Console::Steam}};
  const std::pair<int, int> sizes[] = {{1080, 1920}, {720, 1280}, {1080, 2400}, {1536, 2048}, {1280, 800}, {900, 600}};
  for (const auto& [width, height] : sizes) {
    // Declared outside the loop over the ways, so the first title measured on a window is the
    // measure for each later page on it. It starts empty for the next window, where another
    // position is fine.
    std::optional<float> first;  // the first title's top on this window, in pixels
    for (const Way& way : ways) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " from " + way.from);
      TutosApp app;
      // Reported before the tutorials open, so the pages are built for this window from the start
      // and not resized afterwards.
      Engine::Screen::ReportSize(width, height);
      app.OpenFrom(way.from, way.console);
      const std::vector<std::string> pages = app.Pages();
      for (int index = 0; index < static_cast<int>(pages.size()); ++index) {
        app.ShowPage(index);
        Testing::ScreenRender render;
        // Only the drawing commands are needed here, so the screen is laid out without naming a
        // picture file.
        const Engine::DrawList& list = render.Lay(width, height, "ENGLISH");
        const Engine::Transform* title =
            GameObject::Find("Pages")->transform()->GetChild(index)->Find("Column")->Find("Title");
        ASSERT_NE(title, nullptr) << pages[static_cast<std::size_t>(index)];
        // The commands that this one text drew. Measuring them and not the text's rectangle
        // compares where the letters really start.
        const auto lines = list.From(title->gameObject()->GetComponent<Engine::Text>()->GetInstanceID());
        ASSERT_FALSE(lines.empty()) << pages[static_cast<std::size_t>(index)] << " has no title drawn";
        float top = lines.front()->rect.y;
        // A title may be drawn by several commands. y grows downwards, so the smallest value is
        // the top of the title.
        for (const Engine::DrawCommand* line : lines) top = std::min(top, line->rect.y);
        if (!first) first = top;
        EXPECT_NEAR(top, *first, 0.5f) << pages[static_cast<std::size_t>(index)];
      }
    }
  }
}

// One picture of the screen: a way in, a console, and the page shown.
struct Shot {
  // Becomes part of the picture's file name, so two shots with the same name would overwrite each
  // other.
  std::string name;
  std::string from;
  Console console;
  int page;
};

// page counts from 0 in the set that the way in opens, so the same number can mean different
// pages: 2 is PinPage on a first start but SteamNotFoundPage from the connection screen.
const Shot kShots[] = {
    {"first-welcome", ScenesController::SplashScene, Console::None, 0},
    {"first-wifi", ScenesController::SplashScene, Console::None, 1},
    {"first-pin", ScenesController::SplashScene, Console::None, 2},
    {"help-notfound", ScenesController::ConsoleSelectionScene, Console::None, 3},
    {"help-compatibility", ScenesController::ConsoleSelectionScene, Console::None, 4},
    {"help-reconnect", ScenesController::ConsoleSelectionScene, Console::None, 5},
    {"help-newapp", ScenesController::ConsoleSelectionScene, Console::None, 6},
    {"pin-PS4", ScenesController::PinScene, Console::PS4, 0},
    {"pin-PS4-compatibility", ScenesController::PinScene, Console::PS4, 4},
    {"pin-PS5", ScenesController::PinScene, Console::PS5, 0},
    {"pin-PS5-compatibility", ScenesController::PinScene, Console::PS5, 4},
    {"pin-XB1", ScenesController::PinScene, Console::XB1, 0},
    {"pin-XB1-compatibility", ScenesController::PinScene, Console::XB1, 4},
    {"pin-Switch", ScenesController::PinScene, Console::Switch, 0},
    {"pin-Switch-compatibility", ScenesController::PinScene, Console::Switch, 4},
    {"edition-Switch", ScenesController::GameSelectionScene, Console::Switch, 0},
    {"steam", ScenesController::ConnectionScene, Console::Steam, 0},
    {"steam-notfound", ScenesController::ConnectionScene, Console::Steam, 2},
};

// One window size and language. The test below goes through the whole list of shots for each of
// them.
struct Look {
  int width;
  int height;
  std::string language;
};

// GoogleTest finds this function through the type of its argument and uses it to show the
// parameter in failure messages. It has to stay in the same namespace as Look for that.
void PrintTo(const Look& p_look, std::ostream* p_out) {
  *p_out << p_look.language << " " << p_look.width << "x" << p_look.height;
}

// Holds no state. It exists to give the test its Look parameter, and each shot builds its own app.
class TutorialPictures : public ::testing::TestWithParam<Look> {};

// Every page drawn as the user sees it, kept as a picture; no text leaves its rectangle, is cut
// off or lies over another, and every text has its translation.
TEST_P(TutorialPictures, EveryPageFitsInTheLanguage) {
  const Look& look = GetParam();
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.name);
    TutosApp app;
    Engine::Screen::ReportSize(look.width, look.height);
    // Has to follow the construction of TutosApp, which resets the localization manager, and come
    // before OpenFrom, so that the pages are built in this language.
    Localization::LocalizationManager::CurrentLanguage(look.language);
    // Starts after the app is up, so messages from the start are not counted. Opening, paging and
    // drawing are, up to the checks at the end.
    Engine::LogCapture log;
    app.OpenFrom(shot.from, shot.console);
    app.ShowPage(shot.page);
    app.rt.Frames(15);  // the buttons' fades are over
    // Stops here if the page was not reached, since the picture would otherwise be saved under the
    // name of a page it does not show.
    ASSERT_EQ(app.Carousel()->CurrentScreen(), shot.page);
    Testing::ScreenRender render;
    // The shot pin-PS4 in German gives tutos-pin-PS4-GERMAN-1080x1920.png.
    const std::string file = "tutos-" + shot.name + "-" + look.language + "-" + std::to_string(look.width) + "x" +
                             std::to_string(look.height) + ".png";
    const Engine::DrawList& list = render.Render(look.width, look.height, look.language, file);
    // Each problem is added as a failure of its own and the loop goes on, so one run reports the
    // faults of every shot.
    for (const std::string& problem : Testing::CheckScreen(list)) ADD_FAILURE() << problem;
    const std::vector<int> scale(Scenes::Theme::kTypeScale.begin(), Scenes::Theme::kTypeScale.end());
    for (const std::string& problem : Testing::CheckTypeScale(list, scale)) ADD_FAILURE() << problem;
    // A warning fails the test as an error does, and the captured log is printed with the failure
    // to show its cause.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0) << log.Dump();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << log.Dump();
  }
}

// English is drawn at three sizes, the other languages at 1080x1920 only.
INSTANTIATE_TEST_SUITE_P(Looks, TutorialPictures,
                         ::testing::Values(Look{1080, 1920, "ENGLISH"}, Look{1080, 1920, "GERMAN"},
                                           Look{1080, 1920, "JAPANESE"}, Look{720, 1280, "ENGLISH"},
                                           Look{540, 960, "ENGLISH"}, Look{1080, 1920, "POLISH"},
                                           Look{1080, 1920, "FRENCH"}, Look{1080, 1920, "ITALIAN"},
                                           Look{1080, 1920, "SPANISH"}, Look{1080, 1920, "SIMPLIFIED CHINESE"},
                                           Look{1080, 1920, "TRADITIONAL CHINESE"}),
                         [](const ::testing::TestParamInfo<Look>& p_info) {
                           // Language and width make up the test's name, and GoogleTest needs
                           // these names to be unique. A new Look that differs from another only
                           // in height would need the height added here.
                           std::string name = p_info.param.language + "_" + std::to_string(p_info.param.width);
                           for (char& c : name) {
                             // Test names may hold only letters, digits and underscores, so
                             // SIMPLIFIED CHINESE at 1080 becomes SIMPLIFIED_CHINESE_1080.
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
