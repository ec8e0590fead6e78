// The tutorial screen's components on hand-made pages: which set of pages opens, the dots, the
// close rules, the compatibility table, the console-dependent text and picture, the store button
// and the animated list entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConsoleSelection.h"
#include "app/ScenesController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/localization/Localize.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiObjects.h"
#include "screens/GamePlatformLine.h"
#include "screens/GameSelectionController.h"
#include "screens/OnOpenConsole.h"
#include "screens/TutorialConsole.h"
#include "screens/TutorialNewApp.h"
#include "screens/TutorialPlatformCompatibilty.h"
#include "screens/TutosController.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;

// Keys for filling the default set. None is among them because the cases below also open the
// tutorials before a console has been picked, and the TutorialConsole test walks the same array.
const Console kAllConsoles[] = {Console::None, Console::PS4,   Console::Switch,
                                Console::XB1,  Console::Steam, Console::PS5};

// A page template whose copy is named after its set, console and index.
Engine::ObjectTemplate* NamedPage(const std::string& p_name) {
  // The lambda holds its own copy of p_name, since the template calls it later, when the caller's
  // string may be gone. The parent it is given needs a RectTransform, because the copy is created
  // under that.
  return Engine::Assets::Create<Engine::ObjectTemplate>(p_name, [p_name](Engine::Transform* p_parent) {
    return Engine::CreateUiObject(p_name, p_parent->gameObject()->GetComponent<RectTransform>())->gameObject();
  });
}

// Pages("pin:PS4", 3) makes a list named pin:PS4 whose pages are pin:PS4#0, pin:PS4#1 and
// pin:PS4#2. A page found on screen can therefore be traced back to its set, its console and its
// place in the list.
TutorialList* Pages(const std::string& p_prefix, int p_count) {
  auto* list = Engine::Assets::Create<TutorialList>(p_prefix);
  for (int index = 0; index < p_count; ++index)
    list->pages.emplace_back(NamedPage(p_prefix + "#" + std::to_string(index)));
  return list;
}

// Gives each listed console three pages of its own. A console left out gets no entry at all, which
// is how the fallback test makes a set that lacks XB1.
void Fill(TutorialsDictionary& p_set, const std::string& p_setName, const std::vector<Console>& p_consoles) {
  for (const Console console : p_consoles) {
    p_set.Item(console, Pages(p_setName + ":" + std::string(ConsoleSelection::Name(console)), 3));
  }
  p_set.OnAfterDeserialize();
}

// Reads direct children only and keeps their order, so comparing the result with a list checks the
// sequence of the pages as well as which ones were made.
std::vector<std::string> ChildNames(const RectTransform* p_parent) {
  std::vector<std::string> names;
  for (const Engine::Transform* child : p_parent->transform()->Children()) names.push_back(child->gameObject()->name());
  return names;
}

// The tutorial screen's controller over a scroll view, built inactive, then woken as a scene load
// would, with the previous scene and the console given.
struct TutosScreen {
  // A TestRuntime has to be alive before this runs, so each test declares its runtime first. The
  // constructor leaves the page sets empty; a test fills them between construction and Open.
  TutosScreen() {
    Engine::Canvas* canvas = Engine::CreateCanvas("Canvas");
    auto* root = canvas->GetComponent<RectTransform>();
    holder = GameObject::Create("Tutos", root->transform());
    // Must come before the components are added. On an active object the controller would wake at
    // AddComponent, with its containers still null and no page set to choose from.
    holder->SetActive(false);
    auto* view = holder->AddComponent<RectTransform>();
    scroll = holder->AddComponent<Engine::ScrollRect>();
    pages = Engine::CreateUiObject("Pages", view);
    dots = Engine::CreateUiObject("Dots", root);
    controller = holder->AddComponent<TutosController>();
    controller->scrollRect = scroll;
    controller->tutorialsContainer = pages;
    controller->dotsContainer = dots;
    // Each copy of this template has the same name, so the tests count dots by comparing with a
    // list that repeats "Dot".
    controller->dotTemplate = NamedPage("Dot");
  }
  // Call it once, after the page sets are filled. The controller chooses its pages while waking,
  // so whatever it reads has to be in place before the last line activates the holder.
  void Open(const std::string& p_previous, Console p_console) {
    // Making p_previous current first and then loading the tutorial scene turns p_previous into
    // the previous scene, which decides both the page set and where closing leads.
    ScenesController::CurrentScene(p_previous);
    ScenesController::LoadScene(ScenesController::TutorialScene);
    ConsoleSelection::SelectedConsole(p_console);
    holder->SetActive(true);
  }

  // Plain pointers into the scene built above. The struct deletes none of them, and they are of
  // use only while the test's runtime lives.
  GameObject* holder = nullptr;
  Engine::ScrollRect* scroll = nullptr;
  RectTransform* pages = nullptr;
  RectTransform* dots = nullptr;
  TutosController* controller = nullptr;
};

// expectedSet is the set name handed to Fill, such as "pin", and not the name of a scene.
struct ChoiceCase {
  std::string previous;
  Console console;
  std::string expectedSet;
};

// The set's name is part of each page's name, so pages taken from the wrong set fail the
// comparison even though each set holds three pages per console.
TEST(TutosController, ThePagesComeFromTheSetOfTheSceneTheUserCameFrom) {
  const ChoiceCase cases[] = {
      {ScenesController::SplashScene, Console::None, "default"},
      {ScenesController::ConsoleSelectionScene, Console::None, "default"},
      {ScenesController::ConnectionScene, Console::Steam, "default"},
      {ScenesController::GameSelectionScene, Console::PS4, "game"},
      {ScenesController::GameSelectionScene, Console::Switch, "game"},
      {ScenesController::PinScene, Console::PS4, "pin"},
      {ScenesController::PinScene, Console::Switch, "pin"},
      {ScenesController::PinScene, Console::XB1, "pin"},
      {ScenesController::PinScene, Console::PS5, "pin"},
  };
  for (const ChoiceCase& test : cases) {
    SCOPED_TRACE(test.previous + " " + std::string(ConsoleSelection::Name(test.console)));
    // Each case needs a new screen, because the controller picks its pages once, on waking, and
    // Open wakes it.
    Testing::TestRuntime rt;
    TutosScreen screen;
    // The default set covers each console used in the cases. If the controller wrongly ignored the
    // game or PIN set, the names would begin with "default:" and the failure would show which set
    // was used.
    Fill(screen.controller->tutorialsPages, "default", {std::begin(kAllConsoles), std::end(kAllConsoles)});
    Fill(screen.controller->tutorialsPagesFromGameSelection, "game", {Console::PS4, Console::Switch});
    Fill(screen.controller->tutorialsPagesFromPin, "pin", {Console::PS4, Console::Switch, Console::XB1, Console::PS5});
    screen.Open(test.previous, test.console);
    // For the PIN scene and PS4 the prefix is "pin:PS4#", so the pages expected are pin:PS4#0 to
    // pin:PS4#2, in that order.
    const std::string prefix = test.expectedSet + ":" + std::string(ConsoleSelection::Name(test.console)) + "#";
    EXPECT_EQ(ChildNames(screen.pages), (std::vector<std::string>{prefix + "0", prefix + "1", prefix + "2"}));
    EXPECT_EQ(ChildNames(screen.dots), (std::vector<std::string>{"Dot", "Dot", "Dot"}));
    EXPECT_TRUE(screen.scroll->enabled());
  }
}

// Both parts share one runtime, but each TutosScreen brings its own page and dot containers, so
// what the first part leaves behind is not counted in the second.
TEST(TutosController, OnePageHasNoDotAndNoScrollingAndEmptyEntriesAreSkipped) {
  Testing::TestRuntime rt;
  {
    TutosScreen screen;
    screen.controller->tutorialsPages.Item(Console::None, Pages("one", 1));
    screen.Open(ScenesController::SplashScene, Console::None);
    EXPECT_EQ(ChildNames(screen.pages), std::vector<std::string>{"one#0"});
    EXPECT_TRUE(ChildNames(screen.dots).empty());
    EXPECT_FALSE(screen.scroll->enabled());
  }
  {
    // An empty entry counts in the list's size (so scrolling is on) but makes no page and no dot.
    TutosScreen screen;
    TutorialList* list = Pages("gap", 1);
    list->pages.emplace_back(nullptr);
    // The list now has three entries: gap#0, a null one and a template that was given no function
    // to build anything. One dot appears for gap#0, while the single page above gets none, because
    // the list's size and not the number of pages made decides whether there are dots.
    list->pages.emplace_back(Engine::Assets::Create<Engine::ObjectTemplate>("empty"));
    screen.controller->tutorialsPages.Item(Console::None, list);
    screen.Open(ScenesController::SplashScene, Console::None);
    EXPECT_EQ(ChildNames(screen.pages), std::vector<std::string>{"gap#0"});
    EXPECT_EQ(ChildNames(screen.dots), std::vector<std::string>{"Dot"});
    EXPECT_TRUE(screen.scroll->enabled());
  }
}

// XB1 is in the default set and missing from the PIN set. The pages must be the default ones for
// XB1, not those for None, so the fallback changes the set and keeps the console.
TEST(TutosController, AConsoleMissingFromTheSetFallsBackToTheDefaultPagesWithAnError) {
  Testing::TestRuntime rt;
  // Has to exist before Open, since the error is logged while the controller wakes.
  Engine::LogCapture log;
  TutosScreen screen;
  Fill(screen.controller->tutorialsPages, "default", {Console::None, Console::XB1});
  Fill(screen.controller->tutorialsPagesFromPin, "pin", {Console::PS4});
  screen.Open(ScenesController::PinScene, Console::XB1);
  EXPECT_EQ(ChildNames(screen.pages), (std::vector<std::string>{"default:XB1#0", "default:XB1#1", "default:XB1#2"}));
  // The message names the console and the scene the user came from, which is what is needed to
  // find the missing entry. It must be logged exactly once per opening.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "TutosController.Awake: no tutorial pages for XB1 from PinScene"), 1);
}

// expected is the scene that is current after closing. It differs from previous in one case only,
// the splash, which leads on to the console selection instead of back.
struct CloseCase {
  std::string previous;
  Console console;
  std::string expected;
};

TEST(TutosController, CloseAndTheBackKeyReturnWhereTheUserCameFrom) {
  const CloseCase cases[] = {
      {ScenesController::SplashScene, Console::None, ScenesController::ConsoleSelectionScene},
      {ScenesController::ConsoleSelectionScene, Console::None, ScenesController::ConsoleSelectionScene},
      {ScenesController::PinScene, Console::PS5, ScenesController::PinScene},
      {ScenesController::GameSelectionScene, Console::Switch, ScenesController::GameSelectionScene},
      {ScenesController::ConnectionScene, Console::Steam, ScenesController::ConnectionScene},
  };
  // The same table is run for both ways of closing, so the button and the key cannot drift apart
  // in where they lead.
  for (const bool byKey : {false, true}) {
    for (const CloseCase& test : cases) {
      SCOPED_TRACE(test.previous + (byKey ? " back key" : " close button"));
      Testing::TestRuntime rt;
      Engine::LogCapture quiet;  // the scenes are not registered here: loading them logs an error
      TutosScreen screen;
      // Only the default set is filled, even for the cases that come from the PIN or game
      // selection scene. Where closing leads depends on the previous scene and not on which pages
      // were shown.
      Fill(screen.controller->tutorialsPages, "default", {std::begin(kAllConsoles), std::end(kAllConsoles)});
      screen.Open(test.previous, test.console);
      rt.Frame();
      if (byKey) {
        // A reported key is acted on during a frame, so one has to run before the result is
        // checked. Close() on the other branch acts at once and needs none.
        Engine::Input::ReportKey(Engine::KeyCode::Escape, true);
        rt.Frame();
      } else {
        screen.controller->Close();
      }
      EXPECT_EQ(ScenesController::CurrentScene(), test.expected);
      // Also shows that the screen closed once. A second close would load another scene, and the
      // tutorial would no longer be the previous one.
      EXPECT_EQ(ScenesController::PreviousScene(), ScenesController::TutorialScene);
      if (byKey) {
        // Held down, the key closes only once.
        rt.Frame();
        EXPECT_EQ(ScenesController::PreviousScene(), ScenesController::TutorialScene);
        // Lets the key go before the case ends, so that it is not still held down when the next
        // case opens its screen.
        Engine::Input::ReportKey(Engine::KeyCode::Escape, false);
        rt.Frame();
      }
    }
  }
}

// The table's games: each runs on a different mix of consoles.
TutorialGamePlatforms* Games() {
  auto* games = Engine::Assets::Create<TutorialGamePlatforms>("Games");
  auto* texture = Engine::Assets::Create<Engine::Texture>("logos", 8, 8);
  // The flags are in the order PS4, PS5, Switch, XB1. The order of the games matters too: the
  // table tests expect the rows in it, and one of them picks NoSwitch by its index, 1.
  for (const auto& [name, ps4, ps5, sw, xb1] :
       std::vector<std::tuple<std::string, bool, bool, bool, bool>>{{"Everywhere", true, true, true, true},
                                                                    {"NoSwitch", true, true, false, true},
                                                                    {"SwitchOnly", false, false, true, false},
                                                                    {"PS4AndPS5", true, true, false, false}}) {
    GamePlatform game;
    game.Name = name;
    // The sprite takes the game's name, which lets the table test prove that a row shows its own
    // game's logo by comparing the sprite's name with the row's text.
    game.Logo = Engine::Assets::Create<Engine::Sprite>(name, texture);
    game.PS4 = ps4;
    game.PS5 = ps5;
    game.Switch = sw;
    game.XB1 = xb1;
    games->platforms.push_back(game);
  }
  return games;
}

// A row: logo, name, and one mark per console, in a template as a scene would make it.
Engine::ObjectTemplate* LineTemplate() {
  // The function runs once for each copy the table makes, so each row gets its own objects. It
  // sets neither AppText nor AppIcon, so the table tests also cover a row that has no place for
  // the app mark.
  return Engine::Assets::Create<Engine::ObjectTemplate>("Line", [](Engine::Transform* p_parent) {
    RectTransform* row = Engine::CreateUiObject("Row", p_parent->gameObject()->GetComponent<RectTransform>());
    auto* line = row->gameObject()->AddComponent<GamePlatformLine>();
    line->LogoImage = Engine::CreateUiObject("Logo", row)->gameObject()->AddComponent<Engine::Image>();
    line->NameText = Engine::CreateUiObject("Name", row)->gameObject()->AddComponent<Engine::Text>();
    line->PS4Image = Engine::CreateUiObject("PS4", row)->gameObject()->AddComponent<Engine::Image>();
    line->PS5Image = Engine::CreateUiObject("PS5", row)->gameObject()->AddComponent<Engine::Image>();
    line->SwitchImage = Engine::CreateUiObject("Switch", row)->gameObject()->AddComponent<Engine::Image>();
    line->XB1Image = Engine::CreateUiObject("XB1", row)->gameObject()->AddComponent<Engine::Image>();
    return row->gameObject();
  });
}

// A whole compatibility table, ready as soon as it is constructed: the constructor picks the
// console, builds the page inactive, fills in the references and then wakes it. A runtime must
// exist first. A different console needs a new Table, since the rows are made on waking.
struct Table {
  explicit Table(Console p_console) {
    ConsoleSelection::SelectedConsole(p_console);
    RectTransform* page = Engine::CreateUiObject("Page", Engine::CreateCanvas("Canvas")->GetComponent<RectTransform>());
    // Keeps the table asleep while its container, games, row template and columns are assigned
    // below. Awake any earlier, it would have nothing to build rows from.
    page->gameObject()->SetActive(false);
    rows = Engine::CreateUiObject("Rows", page);
    table = page->gameObject()->AddComponent<TutorialPlatformCompatibilty>();
    table->container = rows;
    table->gamePlatforms = Games();
    table->lineTemplate = LineTemplate();
    // This order is also that of TableCase::columns and of the marks in the test below, and the
    // four assignments that follow index into it. Change it in one place and the others must
    // follow.
    for (const char* name : {"PS4Column", "PS5Column", "SwitchColumn", "XB1Column"}) {
      columns.push_back(Engine::CreateUiObject(name, page)->gameObject());
    }
    table->PS4Column = columns[0];
    table->PS5Column = columns[1];
    table->SwitchColumn = columns[2];
    table->XB1Column = columns[3];
    page->gameObject()->SetActive(true);
  }
  // Reads the text shown in each row and not the data behind it, so it covers the filling of the
  // row as well as the choice of games.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Engine::Transform* row : rows->transform()->Children()) {
      names.push_back(row->gameObject()->GetComponent<GamePlatformLine>()->NameText->text());
    }
    return names;
  }
  // Looks at each column's own active flag, in the order of the columns field.
  std::vector<bool> ColumnsShown() const {
    std::vector<bool> shown;
    for (const GameObject* column : columns) shown.push_back(column->activeSelf());
    return shown;
  }
  RectTransform* rows = nullptr;
  TutorialPlatformCompatibilty* table = nullptr;
  std::vector<GameObject*> columns;
};

struct TableCase {
  Console console;
  std::vector<std::string> games;
  std::vector<bool> columns;  // PS4, PS5, Switch, XB1
};

// With Switch picked, only Everywhere and SwitchOnly have their Switch flag set, so two rows
// remain under one column. Steam has no flag in a GamePlatform and no column, so each game stays
// listed and the four columns are hidden.
TEST(TutorialPlatformCompatibilty, TheSelectedConsoleNarrowsTheRowsAndColumns) {
  const TableCase cases[] = {
      {Console::None, {"Everywhere", "NoSwitch", "SwitchOnly", "PS4AndPS5"}, {true, true, true, true}},
      {Console::Switch, {"Everywhere", "SwitchOnly"}, {false, false, true, false}},
      {Console::XB1, {"Everywhere", "NoSwitch"}, {false, false, false, true}},
      {Console::PS5, {"Everywhere", "NoSwitch", "PS4AndPS5"}, {false, true, false, false}},
      {Console::PS4, {"Everywhere", "NoSwitch", "PS4AndPS5"}, {true, false, false, false}},
      {Console::Steam, {"Everywhere", "NoSwitch", "SwitchOnly", "PS4AndPS5"}, {false, false, false, false}},
  };
  for (const TableCase& test : cases) {
    SCOPED_TRACE(std::string(ConsoleSelection::Name(test.console)));
    Testing::TestRuntime rt;
    Table table(test.console);
    EXPECT_EQ(table.Names(), test.games);
    EXPECT_EQ(table.ColumnsShown(), test.columns);
    for (const Engine::Transform* row : table.rows->transform()->Children()) {
      const auto* line = row->gameObject()->GetComponent<GamePlatformLine>();
      // In the same order as the expected columns, so one index serves for both.
      const std::vector<const Engine::Image*> marks = {line->PS4Image.Get(), line->PS5Image.Get(),
                                                       line->SwitchImage.Get(), line->XB1Image.Get()};
      for (std::size_t index = 0; index < marks.size(); ++index) {
        // Steam leaves the template's marks shown; otherwise the marks follow the header.
        const bool expected = test.console == Console::Steam || test.columns[index];
        // This checks whether the mark's object is active, which follows the column. Whether the
        // picture on it is drawn is a separate switch, the image's enabled flag, and the next test
        // covers that.
        EXPECT_EQ(marks[index]->gameObject()->activeSelf(), expected) << line->NameText->text() << " column " << index;
      }
      EXPECT_NE(line->LogoImage->sprite(), nullptr);
      EXPECT_EQ(line->LogoImage->sprite()->name(), line->NameText->text());
    }
  }
}

TEST(GamePlatformLine, EachMarkIsDrawnExactlyWhenTheGameRunsThere) {
  Testing::TestRuntime rt;
  ConsoleSelection::SelectedConsole(Console::None);
  Table table(Console::None);
  // With no console picked no game is dropped, so row 1 is the second entry of Games(): PS4, PS5
  // and XB1 set, Switch not.
  const auto* line = table.rows->transform()->GetChild(1)->gameObject()->GetComponent<GamePlatformLine>();  // NoSwitch
  EXPECT_TRUE(line->PS4Image->enabled());
  EXPECT_TRUE(line->PS5Image->enabled());
  EXPECT_FALSE(line->SwitchImage->enabled());
  EXPECT_TRUE(line->XB1Image->enabled());
}

// The table used to tick the games of 2018 to 2020 as if they paired with this app, while the
// game selection says it works with the games of 2021 and later. Each row now says which app
// the game pairs with, by the game selection's own rule, in a word and a picture.
TEST(GamePlatformLine, EachRowSaysWhichAppTheGamePairsWith) {
  using Group = GameSelectionController::GameGroup;
  // The line runs between 2020 and 2021, with or without letters before the year. Ids that give no
  // full year, such as "QX_20x1", "21" or an empty one, count as older. The rule is a static
  // function and is checked here before a runtime exists.
  const std::pair<const char*, Group> ids[] = {
      {"QX_2018", Group::QX2020Older}, {"RW_2019", Group::QX2020Older}, {"QX_2020", Group::QX2020Older},
      {"QX_2021", Group::QX2021Newer}, {"RW_2024", Group::QX2021Newer}, {"2021", Group::QX2021Newer},
      {"QX_20x1", Group::QX2020Older}, {"", Group::QX2020Older},        {"21", Group::QX2020Older}};
  for (const auto& [id, group] : ids) EXPECT_EQ(GameSelectionController::GroupOfGameId(id), group) << id;

  Testing::TestRuntime rt;
  RectTransform* row = Engine::CreateUiObject("Row", Engine::CreateCanvas("Canvas")->GetComponent<RectTransform>());
  auto* line = row->gameObject()->AddComponent<GamePlatformLine>();
  auto* text = Engine::CreateUiObject("Text", row)->gameObject()->AddComponent<Engine::Text>();
  // The Localize sits on the same object as the text. The row is only given the Text, so checking
  // this term shows that it finds the Localize through it.
  auto* term = text->gameObject()->AddComponent<Localization::Localize>();
  line->AppText = text;
  line->AppIcon = Engine::CreateUiObject("Icon", row)->gameObject()->AddComponent<Engine::Image>();
  auto* texture = Engine::Assets::Create<Engine::Texture>("marks", 4, 4);
  // The three values are the term, the icon and the colour. Both marks differ in each of them, so
  // a row that updated only some of its parts would be caught.
  line->ThisApp = {"THIS", Engine::Assets::Create<Engine::Sprite>("tick", texture), Engine::Color{0, 1, 0, 1}};
  line->OlderApp = {"OLDER", Engine::Assets::Create<Engine::Sprite>("arrow", texture), Engine::Color{1, 1, 0, 1}};
  // The third round goes back to a game that pairs with this app. It shows that setting a row
  // again replaces the older app's mark and leaves nothing of it behind.
  for (const bool pairs : {true, false, true}) {
    GamePlatform game;
    game.Name = "Game";
    game.PairsWithThisApp = pairs;
    line->SetGamePlatform(game);
    const GamePlatformLine::AppMark& expected = pairs ? line->ThisApp : line->OlderApp;
    EXPECT_EQ(term->Term(), expected.term);
    EXPECT_EQ(line->AppIcon->sprite(), expected.icon.Get());
    EXPECT_EQ(line->AppIcon->color(), expected.color);
  }
}

// The term and the picture come from two separate tables. PS5 is in both, Steam only in the one
// for terms, so Steam gets its own text but keeps the initial picture. The other consoles are in
// neither and keep what the page started with.
TEST(TutorialConsole, ShowsTheSelectedConsolesTermAndPictureWhenTheTablesHaveThem) {
  for (const Console console : kAllConsoles) {
    SCOPED_TRACE(std::string(ConsoleSelection::Name(console)));
    Testing::TestRuntime rt;
    ConsoleSelection::SelectedConsole(console);
    auto* texture = Engine::Assets::Create<Engine::Texture>("t", 4, 4);
    auto* initial = Engine::Assets::Create<Engine::Sprite>("initial", texture);
    auto* ps5 = Engine::Assets::Create<Engine::Sprite>("ps5", texture);
    RectTransform* page = Engine::CreateUiObject("Page", Engine::CreateCanvas("Canvas")->GetComponent<RectTransform>());
    // Held inactive until the tables are filled, because the component applies the console's
    // entries when the page is activated.
    page->gameObject()->SetActive(false);
    auto* text = Engine::CreateUiObject("Text", page)->gameObject()->AddComponent<Engine::Text>();
    auto* term = text->gameObject()->AddComponent<Localization::Localize>();
    // A starting term that is in neither table entry. Finding it afterwards means the component
    // left the text alone.
    term->SetTerm("TUTO_TEST_ANY");
    auto* image = Engine::CreateUiObject("Logo", page)->gameObject()->AddComponent<Engine::Image>();
    image->sprite(initial);
    auto* component = page->gameObject()->AddComponent<TutorialConsole>();
    component->loca = term;
    component->image = image;
    component->consolesLocalisation.Item(Console::PS5, "TUTO_TEST_PS5");
    component->consolesLocalisation.Item(Console::Steam, "TUTO_TEST_STEAM");
    component->consolesLocalisation.OnAfterDeserialize();
    component->consolesLogo.Item(Console::PS5, ps5);
    component->consolesLogo.OnAfterDeserialize();
    page->gameObject()->SetActive(true);
    const std::string expectedTerm = console == Console::PS5     ? "TUTO_TEST_PS5"
                                     : console == Console::Steam ? "TUTO_TEST_STEAM"
                                                                 : "TUTO_TEST_ANY";
    EXPECT_EQ(term->Term(), expectedTerm);
    EXPECT_EQ(image->sprite(), console == Console::PS5 ? ps5 : initial);
  }
}

// opened is the complete list of addresses expected. It is empty for the desktop platforms, where
// the button has nothing to open.
struct StoreCase {
  Engine::RuntimePlatform platform;
  std::vector<std::string> opened;
};

TEST(TutorialNewApp, TheStoreButtonOpensThePhonesStorePageFromTheSettings) {
  const std::string android = "https://store.example.test/android/companion";
  const std::string ios = "https://store.example.test/ios/companion";
  const StoreCase cases[] = {
      {Engine::RuntimePlatform::Android, {android}},
      {Engine::RuntimePlatform::IPhonePlayer, {ios}},
      {Engine::RuntimePlatform::LinuxPlayer, {}},
      {Engine::RuntimePlatform::WindowsPlayer, {}},
  };
  for (const StoreCase& test : cases) {
    SCOPED_TRACE(Engine::PlatformName(test.platform));
    Engine::RuntimeOptions options;
    // The platform is fixed when the runtime is constructed, so it has to be set in the options
    // and each case needs its own runtime.
    options.platform = test.platform;
    Testing::TestRuntime rt(std::move(options));
    // The settings are shared by the whole process. They are cleared before and after each case,
    // so that no address comes in from an earlier test or stays for a later one.
    Engine::Settings::Clear();
    Engine::Settings::SetString(TutorialNewApp::kAndroidStoreKey, android);
    // Both addresses are set on each platform, so opening the wrong shop's page would show up as a
    // wrong address and not as an empty list.
    Engine::Settings::SetString(TutorialNewApp::kIosStoreKey, ios);
    auto* button = GameObject::Create("Store")->AddComponent<TutorialNewApp>();
    button->GoToStore();
    // Comparing the whole list also proves that one press opens the page once.
    EXPECT_EQ(rt.openedUrls, test.opened);
    Engine::Settings::Clear();
  }
}

TEST(TutorialNewApp, AnUnsetOrUnsafeAddressOpensNothing) {
  Engine::RuntimeOptions options;
  options.platform = Engine::RuntimePlatform::Android;
  Testing::TestRuntime rt(std::move(options));
  Engine::LogCapture log;
  Engine::Settings::Clear();
  auto* button = GameObject::Create("Store")->AddComponent<TutorialNewApp>();
  button->GoToStore();
  // The warning names the key to fill in. Since the platform is Android, that is the Android one.
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "no store address is set (store.android_url)"), 1);
  // SetString keeps the value, as the different warning below shows: the button finds an address
  // this time, but opening it is refused. The count of one there also proves that the earlier
  // press, with no address, did not get that far.
  Engine::Settings::SetString(TutorialNewApp::kAndroidStoreKey, "file:///etc/passwd; rm -rf ~");
  button->GoToStore();
  EXPECT_TRUE(rt.openedUrls.empty());
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "the store page could not be opened"), 1);

  // The settings file itself refuses an address that is not https.
  Engine::Settings::Clear();
  // Loading still succeeds: one refused value does not reject the file. The key is simply left
  // unset, so the next press behaves as if no address had been given. Section and name join to
  // form the key, store.android_url.
  EXPECT_EQ(Engine::Settings::LoadText("[store]\nandroid_url = \"http://plain.example.test/\"\n", "test.toml"), true);
  EXPECT_FALSE(Engine::Settings::Has(TutorialNewApp::kAndroidStoreKey));
  button->GoToStore();
  EXPECT_TRUE(rt.openedUrls.empty());
  Engine::Settings::Clear();
}

// The behaviour is a plain local object whose callbacks are called by hand, so no animation has to
// play. Entering the state sets the minimum height to 0, and each update then computes it again
// from the entry's current height and pivot.
TEST(OnOpenConsole, TheEntryAsksForItsHeightTimesItsPivot) {
  Testing::TestRuntime rt;
  RectTransform* entry = Engine::CreateUiObject("Entry", Engine::CreateCanvas("Canvas")->GetComponent<RectTransform>());
  auto* element = entry->gameObject()->AddComponent<Engine::LayoutElement>();
  // Starts well away from 0, so that the reset on entering the state can be seen.
  element->minHeight(500.0f);
  auto* animator = entry->gameObject()->AddComponent<Engine::Animator>();
  OnOpenConsole behaviour;
  const Engine::AnimatorStateInfo state{"Open", 0.0f, 0.25f};
  behaviour.OnStateEnter(*animator, state, 0);
  EXPECT_EQ(element->minHeight(), 0.0f);
  entry->sizeDelta({300.0f, 240.0f});
  entry->pivot({0.5f, 0.25f});
  behaviour.OnStateUpdate(*animator, state, 0);
  // 240 high times a pivot of 0.25 gives 60. With the pivot at 1 the entry asks for its full 240,
  // so an animation that moves the pivot opens up the room in the list.
  EXPECT_FLOAT_EQ(element->minHeight(), 60.0f);
  entry->pivot({0.5f, 1.0f});
  behaviour.OnStateUpdate(*animator, state, 0);
  EXPECT_FLOAT_EQ(element->minHeight(), 240.0f);
}

}  // namespace
