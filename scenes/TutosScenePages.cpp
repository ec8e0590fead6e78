#include "scenes/TutosScenePages.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "screens/ConsoleSelectionController.h"
#include "app/GameGlobals.h"
#include "link/NetworkController.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/sdl/TextureFiles.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "scenes/UiBuilders.h"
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
constexpr float kConsolePicture = 1.5f * Theme::kRowHeight;
constexpr float kColumnWidth = Theme::kTouchTarget;
constexpr float kLogoSize = Theme::kIconSize;
constexpr float kMarkSize = Theme::kIconSize * 0.75f;
constexpr float kHeaderHeight = Theme::kIconSize;
constexpr int kPicturePixels = static_cast<int>(Theme::kIconSize) * 2;
constexpr float kAppMarkSize = Theme::kIconSize * 0.5f;
// Which app a game of the table pairs with.
constexpr const char* kThisAppTerm = "TUTO_COMPAT_THIS_APP";
constexpr const char* kOlderAppTerm = "TUTO_COMPAT_OLDER_APP";

// A picture of the compatibility table (assets/games/), kept as a data asset.
Engine::Sprite* GamePicture(const std::string& p_file) {
  const std::string name = "Tutos.Games." + p_file;
  if (auto* found = Engine::Assets::Find<Engine::Sprite>(name)) return found;
  auto loaded = Engine::LoadSvgTexture(Theme::AssetsFolder() + "/games/" + p_file + ".svg", kPicturePixels, kPicturePixels);
  if (!loaded) return nullptr;
  auto* texture = Engine::Assets::Create<Engine::Texture>(name, loaded->width(), loaded->height());
  if (!texture) return nullptr;
  texture->SetPixels(loaded->pixels());
  return Engine::Assets::Create<Engine::Sprite>(name, texture);
}

// A template made once per runtime: every visit of the screen uses the same one.
Engine::ObjectTemplate* Kept(const std::string& p_name, Engine::ObjectTemplate::Builder p_builder) {
  const std::string name = "Tutos." + p_name;
  if (auto* found = Engine::Assets::Find<Engine::ObjectTemplate>(name)) return found;
  return Engine::Assets::Create<Engine::ObjectTemplate>(name, std::move(p_builder));
}

// A page: the carousel sizes its root; its column keeps to the safe margins. The page is built
// inactive and woken whole by Finish, as a stored template is, so its components wake wired.
RectTransform* PageColumn(Transform* p_parent, const std::string& p_name) {
  RectTransform* page = Ui::Node(p_name, p_parent->gameObject()->GetComponent<RectTransform>());
  page->gameObject()->SetActive(false);
  RectTransform* column = Ui::Column("Column", page, Theme::kSectionGap);
  Ui::Stretch(column, {Theme::kMargin, 0});
  column->gameObject()->GetComponent<Engine::VerticalLayoutGroup>()->childAlignment(Engine::TextAnchor::MiddleCenter);
  return column;
}

Engine::GameObject* Finish(RectTransform* p_column) {
  Engine::GameObject* page = p_column->parentRect()->gameObject();
  page->SetActive(true);
  return page;
}

Engine::Text* PageText(RectTransform* p_column, const std::string& p_title, const std::string& p_body) {
  Ui::Title(p_column, p_title);
  Engine::Text* body = Ui::Body(p_column, p_body);
  body->color(Theme::kTextSecondary);
  return body;
}

// The plain page: an icon, a title and a text.
Engine::ObjectTemplate* IconPage(const std::string& p_name, const char* p_icon, const std::string& p_title,
                                 const std::string& p_body, const Engine::Color& p_iconColor = Theme::kAccent2) {
  return Kept(p_name, [=](Transform* p_parent) {
    RectTransform* column = PageColumn(p_parent, p_name);
    Ui::Icon(column, "Picture", p_icon, kPicture, p_iconColor);
    PageText(column, p_title, p_body);
    return Finish(column);
  });
}

// The selected console's silhouette (none with no console picked), through the page's console tables.
Engine::Image* ConsolePictureOfSelection(RectTransform* p_column, TutorialConsole* p_console) {
  const Console selected = ConsoleSelectionController::SelectedConsole();
  if (!Theme::ConsoleSprite(selected)) return nullptr;
  Engine::Image* picture = Ui::ConsolePicture(p_column, "Console", Console::None, kConsolePicture);
  Ui::PlainText(p_column, "ConsoleName", Theme::ConsoleDisplayName(selected), Ui::kCaptionStyle);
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
  Engine::Text* digits = Ui::PlainText(tv, "Pin", "4 7 2 9", {Theme::kPinBoxSize, true, Theme::kAccent2, Engine::TextAnchor::MiddleCenter});
  Ui::Stretch(digits->rectTransform(), {Theme::kPadding, Theme::kPadding / 2});
}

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
  const std::string name = "Tutos.Games." + std::to_string(static_cast<int>(GameGlobals::Instance().SKUTarget()));
  if (auto* found = Engine::Assets::Find<TutorialGamePlatforms>(name)) return found;
  auto* games = Engine::Assets::Create<TutorialGamePlatforms>(name);
  for (const auto& title : Haldor::Network::Client::NetworkController::TitlesFor(GameGlobals::Instance().SKUTarget())) {
    const std::string& shown = title->DisplayName();
    const bool listed = std::any_of(games->platforms.begin(), games->platforms.end(),
                                    [&](const GamePlatform& p_game) { return p_game.Name == shown; });
    const auto flags = std::find_if(kGames.begin(), kGames.end(), [&](const Flags& p_flags) { return shown == p_flags.name; });
    if (listed || flags == kGames.end()) continue;
    GamePlatform game;
    game.Name = shown;
    game.Logo = GamePicture(flags->picture);
    game.PS4 = flags->ps4;
    game.PS5 = flags->ps5;
    game.Switch = flags->sw;
    game.XB1 = flags->xb1;
    // The game selection's own rule: the games of 2021 and later pair with this app.
    game.PairsWithThisApp = GameSelectionController::GroupOfGameId(title->GameId()) ==
                            GameSelectionController::GameGroup::QX2021Newer;
    games->platforms.push_back(game);
  }
  return games;
}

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
    Ui::PreferredSize(top, Theme::kRowHeight - Theme::kTargetGap);
    top->gameObject()->GetComponent<Engine::HorizontalLayoutGroup>()->childAlignment(Engine::TextAnchor::MiddleLeft);
    RectTransform* logo = Ui::Node("Logo", top);
    Ui::PreferredSize(logo, kLogoSize, kLogoSize);
    line->LogoImage = logo->gameObject()->AddComponent<Engine::Image>();
    line->LogoImage->preserveAspect(true);
    line->LogoImage->raycastTarget(false);
    Engine::Text* name =
        Ui::PlainText(top, "Name", "", {Theme::kBodySize, true, Theme::kText, Engine::TextAnchor::MiddleLeft});
    name->gameObject()->AddComponent<Engine::LayoutElement>()->flexibleWidth(1);
    line->NameText = name;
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
    const Ui::TextStyle caption{Theme::kCaptionSize, false, Theme::kTextSecondary, Engine::TextAnchor::MiddleLeft};
    Engine::Text* which = Ui::TermText(app, "Text", kOlderAppTerm, caption);
    which->gameObject()->AddComponent<Engine::LayoutElement>()->flexibleWidth(1);
    line->AppText = which;
    line->ThisApp = {kThisAppTerm, GamePicture("tick"), Theme::kGood};
    line->OlderApp = {kOlderAppTerm, Theme::IconSprite(Theme::kIconBack), Theme::kWarn};
    return row->gameObject();
  });
}

Engine::GameObject* HeaderColumn(RectTransform* p_header, Console p_console) {
  Engine::Text* name = Ui::PlainText(p_header, std::string(ConsoleSelectionController::Name(p_console)) + "Column",
                                     Theme::ConsoleDisplayName(p_console), Ui::kCaptionStyle);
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

Engine::ObjectTemplate* WherePin() {
  return Kept("PinPage", [](Transform* p_parent) {
    RectTransform* column = PageColumn(p_parent, "PinPage");
    auto* console = column->gameObject()->AddComponent<TutorialConsole>();
    ConsolePictureOfSelection(column, console);
    TvWithPin(column);
    Engine::Text* body = PageText(column, "TUTO_PIN_TITLE", "TUTO_PIN_BODY");
    console->consolesLocalisation.Item(Console::PS4, "TUTO_PIN_BODY_PS4");
    console->consolesLocalisation.Item(Console::PS5, "TUTO_PIN_BODY_PS5");
    console->consolesLocalisation.Item(Console::XB1, "TUTO_PIN_BODY_XB1");
    console->consolesLocalisation.Item(Console::Switch, "TUTO_PIN_BODY_SWITCH");
    console->consolesLocalisation.OnAfterDeserialize();
    console->loca = Ui::TermOf(body);
    return Finish(column);
  });
}

Engine::ObjectTemplate* GameNotFound() {
  return IconPage("NotFoundPage", Theme::kIconHelp, "TUTO_NOTFOUND_TITLE", "TUTO_NOTFOUND_BODY", Theme::kWarn);
}

Engine::ObjectTemplate* Compatibility() {
  return Kept("CompatibilityPage", [](Transform* p_parent) {
    RectTransform* column = PageColumn(p_parent, "CompatibilityPage");
    column->gameObject()->GetComponent<Engine::VerticalLayoutGroup>()->spacing(Theme::kTargetGap);
    Ui::Title(column, "TUTO_COMPAT_TITLE");
    Ui::Caption(column, "TUTO_COMPAT_BODY");
    RectTransform* header = Ui::Row("Header", column, Theme::kTargetGap / 2);
    auto* headerGroup = header->gameObject()->GetComponent<Engine::HorizontalLayoutGroup>();
    headerGroup->padding({Theme::kTargetGap, Theme::kTargetGap, 0, 0});
    Engine::Text* game = Ui::TermText(header, "GameColumn", "TUTO_COMPAT_GAME",
                                      {Theme::kCaptionSize, false, Theme::kTextSecondary, Engine::TextAnchor::MiddleLeft});
    game->gameObject()->AddComponent<Engine::LayoutElement>()->flexibleWidth(1);
    auto* table = column->gameObject()->AddComponent<TutorialPlatformCompatibilty>();
    table->PS4Column = HeaderColumn(header, Console::PS4);
    table->PS5Column = HeaderColumn(header, Console::PS5);
    table->XB1Column = HeaderColumn(header, Console::XB1);
    table->SwitchColumn = HeaderColumn(header, Console::Switch);
    table->container = Ui::Column("Games", column, Theme::kTargetGap / 2);
    table->gamePlatforms = GamesOfTheProductLine();
    table->lineTemplate = LineTemplate();
    return Finish(column);
  });
}

Engine::ObjectTemplate* Reconnect() {
  return IconPage("ReconnectPage", Theme::kIconSignal3, "TUTO_RECONNECT_TITLE", "TUTO_RECONNECT_BODY", Theme::kGood);
}

Engine::ObjectTemplate* NewApp() {
  return Kept("NewAppPage", [](Transform* p_parent) {
    RectTransform* column = PageColumn(p_parent, "NewAppPage");
    Ui::Icon(column, "Picture", Theme::kIconRefresh, kPicture, Theme::kAccent2);
    PageText(column, "TUTO_NEWAPP_TITLE", "TUTO_NEWAPP_BODY");
    auto* store = column->gameObject()->AddComponent<TutorialNewApp>();
    Engine::Button* button = Ui::SecondaryButton(column, "StoreButton", "TUTO_NEWAPP_BUTTON");
    button->onClick().AddListener([store = Engine::Ref<TutorialNewApp>(store)] {
      if (TutorialNewApp* target = store.Get()) target->GoToStore();
    });
    return Finish(column);
  });
}

Engine::ObjectTemplate* SteamConnect() {
  return Kept("SteamPage", [](Transform* p_parent) {
    RectTransform* column = PageColumn(p_parent, "SteamPage");
    Ui::ConsolePicture(column, "Console", Console::Steam, kConsolePicture);
    Ui::PlainText(column, "ConsoleName", Theme::ConsoleDisplayName(Console::Steam), Ui::kCaptionStyle);
    PageText(column, "TUTO_STEAM_TITLE", "TUTO_STEAM_BODY");
    return Finish(column);
  });
}

Engine::ObjectTemplate* SteamNotFound() {
  return IconPage("SteamNotFoundPage", Theme::kIconHelp, "TUTO_NOTFOUND_TITLE", "TUTO_STEAM_NOTFOUND_BODY", Theme::kWarn);
}

Engine::ObjectTemplate* GameEdition() {
  return Kept("EditionPage", [](Transform* p_parent) {
    RectTransform* column = PageColumn(p_parent, "EditionPage");
    auto* console = column->gameObject()->AddComponent<TutorialConsole>();
    ConsolePictureOfSelection(column, console);
    PageText(column, "TUTO_GENERATION_TITLE", "TUTO_GENERATION_BODY");
    return Finish(column);
  });
}

}  // namespace Scenes::TutosPages
