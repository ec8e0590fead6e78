/*
 * Makes each tutorial page as a template stored under a fixed name, so asking for a page again
 * hands back the stored one. A page's builder runs PageWithTitle, fills the body from top to
 * bottom, then calls Finish, which adds the lower gap and activates the page. Pages about the
 * selected console read the choice inside the builder, not when the page function is called. The
 * compatibility page joins the titles the network layer accepts with a local table of consoles and
 * pictures.
 */
#include "scenes/TutosScenePages.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/GameGlobals.h"
#include "link/NetworkController.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/sdl/TextureFiles.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "scenes/UiBuilders.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/GamePlatformLine.h"
#include "screens/GameSelectionController.h"
#include "screens/TutorialConsole.h"
#include "screens/TutorialNewApp.h"
#include "screens/TutorialPlatformCompatibilty.h"

namespace Scenes::TutosPages {

namespace {

using Engine::RectTransform;
using Engine::Transform;

// A page's big picture, and the compatibility table's columns and marks.
constexpr float kPicture = 2 * Theme::kRowHeight;
// Width of one console column. Mark and HeaderColumn both use it, which is what keeps each tick
// under its console's name.
constexpr float kColumnWidth = Theme::kTouchTarget;
constexpr float kLogoSize = Theme::kIconSize;
constexpr float kMarkSize = Theme::kIconSize * 0.75f;
constexpr float kHeaderHeight = Theme::kIconSize;
// The pixel size the SVG pictures are loaded at. The cast comes before the doubling, so a
// fractional icon size loses its fraction first: 40.5 would give 80, not 81.
constexpr int kPicturePixels = static_cast<int>(Theme::kIconSize) * 2;
constexpr float kAppMarkSize = Theme::kIconSize * 0.5f;
// Which app a game of the table pairs with.
constexpr const char* kThisAppTerm = "TUTO_COMPAT_THIS_APP";
constexpr const char* kOlderAppTerm = "TUTO_COMPAT_OLDER_APP";

// A picture of the compatibility table (assets/games/), kept as a data asset.
Engine::Sprite* GamePicture(const std::string& p_file) {
  const std::string name = "Tutos.Games." + p_file;
  if (auto* found = Engine::Assets::Find<Engine::Sprite>(name)) return found;
  auto loaded =
      Engine::LoadSvgTexture(Theme::AssetsFolder() + "/games/" + p_file + ".svg", kPicturePixels, kPicturePixels);
  // Nothing has been stored yet when the load fails, so the caller gets null and the next call
  // tries the file again.
  if (!loaded) return nullptr;
  auto* texture = Engine::Assets::Create<Engine::Texture>(name, loaded->width(), loaded->height());
  if (!texture) return nullptr;
  texture->SetPixels(loaded->pixels());
  return Engine::Assets::Create<Engine::Sprite>(name, texture);
}

// A template made once per runtime: every visit of the screen uses the same one.
Engine::ObjectTemplate* Kept(const std::string& p_name, Engine::ObjectTemplate::Builder p_builder) {
  // The name is the identity: when it is already taken, the stored template is returned and
  // p_builder is dropped unused. Two pages given the same name would both show the first one made.
  // The template keeps the builder after this call, so it must not refer to its caller's locals.
  const std::string name = "Tutos." + p_name;
  if (auto* found = Engine::Assets::Find<Engine::ObjectTemplate>(name)) return found;
  return Engine::Assets::Create<Engine::ObjectTemplate>(name, std::move(p_builder));
}

// A page: the carousel sizes its root; its column keeps to the safe margins. The title leads
// every page, a section gap under the top bar, so it sits at the same place on each; the rest of
// the page (its picture, text, table or button) sits in the room under it, a third of the spare
// room above and two thirds below. The page is built inactive and woken whole by Finish, as a
// stored template is, so its components wake wired.
struct Page {
  RectTransform* column = nullptr;  // the title, then the body
  RectTransform* body = nullptr;
};

// Builds the root, the column, the title and a body that opens with a flexible gap. The root is
// left inactive, so a caller must end with Finish; without it the page stays hidden and lacks its
// lower gap. The body stacks its children in the order they are added, so what a caller adds first
// shows highest.
Page PageWithTitle(Transform* p_parent, const std::string& p_name, const std::string& p_title) {
  RectTransform* root = Ui::Node(p_name, p_parent->gameObject()->GetComponent<RectTransform>());
  root->gameObject()->SetActive(false);
  Page page;
  page.column = Ui::Column("Column", root, Theme::kSectionGap);
  Ui::Stretch(page.column, {Theme::kMargin, 0});
  page.column->gameObject()->GetComponent<Engine::VerticalLayoutGroup>()->padding({0, 0, Theme::kSectionGap, 0});
  Ui::TermText(page.column, "Title", p_title, Theme::kTitleText.Aligned(Engine::TextAnchor::UpperCenter));
  page.body = Ui::Column("Body", page.column, Theme::kSectionGap);
  Ui::Flexible(page.body, 1);
  Ui::Flexible(Ui::Spacer(page.body, 0, "Above"), 1);
  return page;
}

// Closes a page started by PageWithTitle, after all its content, since the gap must be the body's
// last child. The weights 1 above and 2 below split the spare height: 90 units left over become 30
// and 60. The root is found as the column's parent, so the column must stay its direct child.
Engine::GameObject* Finish(const Page& p_page) {
  Ui::Flexible(Ui::Spacer(p_page.body, 0, "Below"), 2);
  Engine::GameObject* root = p_page.column->parentRect()->gameObject();
  root->SetActive(true);
  return root;
}

Engine::Text* PageText(const Page& p_page, const std::string& p_body) {
  return Ui::TermText(p_page.body, "Text", p_body, Theme::kSupportText);
}

// The plain page: a title, an icon and a text.
Engine::ObjectTemplate* IconPage(const std::string& p_name, const char* p_icon, const std::string& p_title,
                                 const std::string& p_body, const Engine::Color& p_iconColor = Theme::kAccent2) {
  // Captured by value, since the builder outlives this call. The strings and the colour are
  // copied, but p_icon is copied as a pointer only and must point to text that lasts, such as the
  // Theme constants.
  return Kept(p_name, [=](Transform* p_parent) {
    const Page page = PageWithTitle(p_parent, p_name, p_title);
    Ui::Icon(page.body, "Picture", p_icon, kPicture, p_iconColor);
    PageText(page, p_body);
    return Finish(page);
  });
}

// The selected console, as every screen shows it (nothing with no console picked), through the
// page's console tables.
Engine::Image* ConsoleOfSelection(RectTransform* p_body, TutorialConsole* p_console) {
  // With no sprite for the selection, p_console gets neither its picture table nor an image, and
  // the page goes on with the rest of its content.
  const Console selected = ConsoleSelectionController::SelectedConsole();
  if (!Theme::ConsoleSprite(selected)) return nullptr;
  Engine::Image* picture = Ui::ConsoleBadge(p_body, "Console", selected).picture;
  for (const Console console : {Console::PS4, Console::PS5, Console::XB1, Console::Switch, Console::Steam}) {
    p_console->consolesLogo.Item(console, Theme::ConsoleSprite(console));
  }
  p_console->consolesLogo.OnAfterDeserialize();
  p_console->image = picture;
  return picture;
}

// A TV showing a PIN: the four digits the game shows, as the user will see them.
void TvWithPin(RectTransform* p_column) {
  RectTransform* tv = Ui::Node("Tv", p_column);
  Ui::Rounded(tv, Theme::kSurface);
  Ui::PreferredSize(tv, kPicture);
  // A fixed sample set as plain text: it needs no translation and is not tied to a PIN from a
  // running game.
  Engine::Text* digits = Ui::PlainText(tv, "Pin", "4 7 2 9", Theme::kPinDigitText.Coloured(Theme::kAccent2));
  Ui::Stretch(digits->rectTransform(), {Theme::kPadding, Theme::kPadding / 2});
}

// The rows below are filled by position, so the order of these members matters: sw comes before
// xb1. Stagelight 2019, with true, false, true, false, runs on PS4 and Switch.
struct Flags {
  const char* name;
  const char* picture;
  bool ps4, ps5, sw, xb1;
};
// The consoles each authorized title runs on, and its picture.
constexpr std::array<Flags, 5> kGames = {{
    {"Cantora 2018", "cantora", true, false, true, true},
    {"Cantora 2019", "cantora", true, false, true, true},
    {"Cantora 2020", "cantora", true, true, true, true},
    {"Chartbreak Sing 2", "chartbreak", true, false, false, true},
    {"Stagelight 2019", "stagelight", true, false, true, false},
}};

// The titles the app accepts for its product line, once per name, with their consoles.
TutorialGamePlatforms* GamesOfTheProductLine() {
  // The product line's number is part of the name, so each line has its own stored list.
  const std::string name = "Tutos.Games." + std::to_string(static_cast<int>(GameGlobals::Instance().SKUTarget()));
  if (auto* found = Engine::Assets::Find<TutorialGamePlatforms>(name)) return found;
  auto* games = Engine::Assets::Create<TutorialGamePlatforms>(name);
  for (const auto& title : Haldor::Network::Client::NetworkController::TitlesFor(GameGlobals::Instance().SKUTarget())) {
    // Titles can share a display name. The first one adds the line and later ones are skipped, so
    // the first title's game id decides PairsWithThisApp. Lines keep the order of TitlesFor.
    const std::string& shown = title->DisplayName();
    const bool listed = std::any_of(games->platforms.begin(), games->platforms.end(),
                                    [&](const GamePlatform& p_game) { return p_game.Name == shown; });
    // Matched on the exact display name. A title with no row in kGames is left out of the table,
    // so a new title needs a row there before it can show.
    const auto flags =
        std::find_if(kGames.begin(), kGames.end(), [&](const Flags& p_flags) { return shown == p_flags.name; });
    if (listed || flags == kGames.end()) continue;
    GamePlatform game;
    game.Name = shown;
    game.Logo = GamePicture(flags->picture);
    game.PS4 = flags->ps4;
    game.PS5 = flags->ps5;
    game.Switch = flags->sw;
    game.XB1 = flags->xb1;
    // The game selection's own rule: the games of 2021 and later pair with this app.
    game.PairsWithThisApp =
        GameSelectionController::GroupOfGameId(title->GameId()) == GameSelectionController::GameGroup::QX2021Newer;
    games->platforms.push_back(game);
  }
  return games;
}

// Makes one tick cell and returns its image for the line to hold. PreferredSize takes the height
// before the width, so the cell is kMarkSize high and a full column wide, with the tick keeping
// its shape inside.
Engine::Image* Mark(RectTransform* p_row, Console p_console) {
  RectTransform* cell = Ui::Node(std::string(ConsoleSelectionController::Name(p_console)), p_row);
  Ui::PreferredSize(cell, kMarkSize, kColumnWidth);
  auto* mark = cell->gameObject()->AddComponent<Engine::Image>();
  mark->sprite(GamePicture("tick"));
  mark->color(Theme::kGood);
  mark->preserveAspect(true);
  mark->raycastTarget(false);
  return mark;
}

// One row of the table: the game's picture and name, then a mark per console; under them, which
// app the game pairs with, as a picture and a word.
Engine::ObjectTemplate* LineTemplate() {
  return Kept("GameLine", [](Transform* p_parent) {
    RectTransform* row = Ui::Column("GameLine", p_parent->gameObject()->GetComponent<RectTransform>(), 0);
    Ui::Rounded(row, Theme::kSurface);
    auto* column = row->gameObject()->GetComponent<Engine::VerticalLayoutGroup>();
    column->padding({Theme::kTargetGap, Theme::kTargetGap, Theme::kTargetGap / 2, Theme::kTargetGap / 2});
    column->childAlignment(Engine::TextAnchor::MiddleLeft);
    auto* line = row->gameObject()->AddComponent<GamePlatformLine>();

    RectTransform* top = Ui::Row("Top", row, Theme::kTargetGap / 2);
    // Less the row's top and bottom padding, half a target gap each, so this part and the padding
    // come to kRowHeight; the app line below adds to that.
    Ui::PreferredSize(top, Theme::kRowHeight - Theme::kTargetGap);
    top->gameObject()->GetComponent<Engine::HorizontalLayoutGroup>()->childAlignment(Engine::TextAnchor::MiddleLeft);
    RectTransform* logo = Ui::Node("Logo", top);
    Ui::PreferredSize(logo, kLogoSize, kLogoSize);
    line->LogoImage = logo->gameObject()->AddComponent<Engine::Image>();
    line->LogoImage->preserveAspect(true);
    line->LogoImage->raycastTarget(false);
    Engine::Text* name = Ui::PlainText(top, "Name", "", Theme::kLabelText.Aligned(Engine::TextAnchor::MiddleLeft));
    name->gameObject()->AddComponent<Engine::LayoutElement>()->flexibleWidth(1);
    line->NameText = name;
    // The same console order as the header in Compatibility. The side padding and the spacing
    // match the header's too; change one only with the other, or the ticks leave their columns.
    line->PS4Image = Mark(top, Console::PS4);
    line->PS5Image = Mark(top, Console::PS5);
    line->XB1Image = Mark(top, Console::XB1);
    line->SwitchImage = Mark(top, Console::Switch);

    RectTransform* app = Ui::Row("App", row, Theme::kTargetGap / 2);
    app->gameObject()->GetComponent<Engine::HorizontalLayoutGroup>()->childAlignment(Engine::TextAnchor::MiddleLeft);
    RectTransform* icon = Ui::Node("Icon", app);
    Ui::PreferredSize(icon, kAppMarkSize, kLogoSize);  // under the game's picture
    line->AppIcon = icon->gameObject()->AddComponent<Engine::Image>();
    line->AppIcon->preserveAspect(true);
    line->AppIcon->raycastTarget(false);
    Engine::Text* which =
        Ui::TermText(app, "Text", kOlderAppTerm, Theme::kCaptionText.Aligned(Engine::TextAnchor::MiddleLeft));
    which->gameObject()->AddComponent<Engine::LayoutElement>()->flexibleWidth(1);
    line->AppText = which;
    // Both wordings travel with the line, each as a term, a sprite and a colour. The text itself
    // starts with the older-app term.
    line->ThisApp = {kThisAppTerm, GamePicture("tick"), Theme::kGood};
    line->OlderApp = {kOlderAppTerm, Theme::IconSprite(Theme::kIconBack), Theme::kWarn};
    return row->gameObject();
  });
}

Engine::GameObject* HeaderColumn(RectTransform* p_header, Console p_console) {
  Engine::Text* name = Ui::PlainText(p_header, std::string(ConsoleSelectionController::Name(p_console)) + "Column",
                                     Theme::ConsoleDisplayName(p_console), Theme::kCaptionText);
  Ui::PreferredSize(name->rectTransform(), kHeaderHeight, kColumnWidth);
  return name->gameObject();
}

}  // namespace

Engine::ObjectTemplate* Welcome() {
  return IconPage("WelcomePage", Theme::kIconMicOn, "TUTO_WELCOME_TITLE", "TUTO_WELCOME_BODY", Theme::kAccent);
}

Engine::ObjectTemplate* SameWifi() {
  return IconPage("WifiPage", Theme::kIconWifi, "TUTO_WIFI_TITLE", "TUTO_WIFI_BODY");
}

// Stacks the console's badge, the TV and the text. The text starts with a general term, and the
// table holds one for each console that pairs by PIN; Steam has no entry. The component gets the
// text's Localize through TermOf, and all of it is wired while the page is still inactive.
Engine::ObjectTemplate* WherePin() {
  return Kept("PinPage", [](Transform* p_parent) {
    const Page page = PageWithTitle(p_parent, "PinPage", "TUTO_PIN_TITLE");
    auto* console = page.column->gameObject()->AddComponent<TutorialConsole>();
    ConsoleOfSelection(page.body, console);
    TvWithPin(page.body);
    Engine::Text* body = PageText(page, "TUTO_PIN_BODY");
    console->consolesLocalisation.Item(Console::PS4, "TUTO_PIN_BODY_PS4");
    console->consolesLocalisation.Item(Console::PS5, "TUTO_PIN_BODY_PS5");
    console->consolesLocalisation.Item(Console::XB1, "TUTO_PIN_BODY_XB1");
    console->consolesLocalisation.Item(Console::Switch, "TUTO_PIN_BODY_SWITCH");
    console->consolesLocalisation.OnAfterDeserialize();
    console->loca = Ui::TermOf(body);
    return Finish(page);
  });
}

Engine::ObjectTemplate* GameNotFound() {
  return IconPage("NotFoundPage", Theme::kIconHelp, "TUTO_NOTFOUND_TITLE", "TUTO_NOTFOUND_BODY", Theme::kWarn);
}

// Stacks a caption, a heading row and an empty Games column, then gives the component on the body
// the headings, that column, the games and the line template. No line is made here.
Engine::ObjectTemplate* Compatibility() {
  return Kept("CompatibilityPage", [](Transform* p_parent) {
    const Page page = PageWithTitle(p_parent, "CompatibilityPage", "TUTO_COMPAT_TITLE");
    page.column->gameObject()->GetComponent<Engine::VerticalLayoutGroup>()->spacing(Theme::kTargetGap);
    RectTransform* column = page.body;
    column->gameObject()->GetComponent<Engine::VerticalLayoutGroup>()->spacing(Theme::kTargetGap);
    Ui::Caption(column, "TUTO_COMPAT_BODY");
    RectTransform* header = Ui::Row("Header", column, Theme::kTargetGap / 2);
    auto* headerGroup = header->gameObject()->GetComponent<Engine::HorizontalLayoutGroup>();
    headerGroup->padding({Theme::kTargetGap, Theme::kTargetGap, 0, 0});
    Engine::Text* game = Ui::TermText(header, "GameColumn", "TUTO_COMPAT_GAME",
                                      Theme::kCaptionText.Aligned(Engine::TextAnchor::MiddleLeft));
    game->gameObject()->AddComponent<Engine::LayoutElement>()->flexibleWidth(1);
    auto* table = column->gameObject()->AddComponent<TutorialPlatformCompatibilty>();
    table->PS4Column = HeaderColumn(header, Console::PS4);
    table->PS5Column = HeaderColumn(header, Console::PS5);
    table->XB1Column = HeaderColumn(header, Console::XB1);
    table->SwitchColumn = HeaderColumn(header, Console::Switch);
    table->container = Ui::Column("Games", column, Theme::kTargetGap / 2);
    table->gamePlatforms = GamesOfTheProductLine();
    table->lineTemplate = LineTemplate();
    return Finish(page);
  });
}

Engine::ObjectTemplate* Reconnect() {
  return IconPage("ReconnectPage", Theme::kIconSignal3, "TUTO_RECONNECT_TITLE", "TUTO_RECONNECT_BODY", Theme::kGood);
}

Engine::ObjectTemplate* NewApp() {
  return Kept("NewAppPage", [](Transform* p_parent) {
    const Page page = PageWithTitle(p_parent, "NewAppPage", "TUTO_NEWAPP_TITLE");
    Ui::Icon(page.body, "Picture", Theme::kIconRefresh, kPicture, Theme::kAccent2);
    PageText(page, "TUTO_NEWAPP_BODY");
    auto* store = page.column->gameObject()->AddComponent<TutorialNewApp>();
    Engine::Button* button = Ui::SecondaryButton(page.body, "StoreButton", "TUTO_NEWAPP_BUTTON");
    // The listener holds an Engine::Ref and tests what it gives on each press, so a press that
    // finds no component does nothing.
    button->onClick().AddListener([store = Engine::Ref<TutorialNewApp>(store)] {
      if (TutorialNewApp* target = store.Get()) target->GoToStore();
    });
    return Finish(page);
  });
}

Engine::ObjectTemplate* SteamConnect() {
  return Kept("SteamPage", [](Transform* p_parent) {
    const Page page = PageWithTitle(p_parent, "SteamPage", "TUTO_STEAM_TITLE");
    Ui::ConsoleBadge(page.body, "Console", Console::Steam);
    PageText(page, "TUTO_STEAM_BODY");
    return Finish(page);
  });
}

// Shares its title with GameNotFound but not its page name: Kept goes by the name, and the same
// one would bring back the other page's body.
Engine::ObjectTemplate* SteamNotFound() {
  return IconPage("SteamNotFoundPage", Theme::kIconHelp, "TUTO_NOTFOUND_TITLE", "TUTO_STEAM_NOTFOUND_BODY",
                  Theme::kWarn);
}

// The badge follows the selection as in WherePin, but the text does not: the component gets no
// localisation table and no term.
Engine::ObjectTemplate* GameEdition() {
  return Kept("EditionPage", [](Transform* p_parent) {
    const Page page = PageWithTitle(p_parent, "EditionPage", "TUTO_GENERATION_TITLE");
    auto* console = page.column->gameObject()->AddComponent<TutorialConsole>();
    ConsoleOfSelection(page.body, console);
    PageText(page, "TUTO_GENERATION_BODY");
    return Finish(page);
  });
}

}  // namespace Scenes::TutosPages
