/*
 * Assembles pieces shared by several screens and hands the screen controllers the objects they
 * will switch at run time. BuildInfoLine has to run before WireStoredPairingWait, which copies the
 * line's text, spinner and starting term into the screen. AddChoiceCard then adds one entry per
 * card to the screen's list.
 */
#include "scenes/SelectionParts.h"

#include <utility>
#include <vector>

#include "platform/localization/Localize.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/UiObjects.h"
#include "scenes/UiBuilders.h"
#include "scenes/UiMotion.h"

namespace Scenes {

// With the anchors on the parent's opposite corners and no offsets, the edges coincide and follow
// later changes of the parent's size.
void Fill(Engine::RectTransform* p_rect) {
  p_rect->anchorMin({0, 0});
  p_rect->anchorMax({1, 1});
  p_rect->pivot({0.5f, 0.5f});
  p_rect->offsetMin({0, 0});
  p_rect->offsetMax({0, 0});
}

void FillConsoleSprites(ConsoleSpriteDictionary& p_sprites) {
  const std::vector<Console> consoles{Console::PS4, Console::PS5, Console::XB1, Console::Switch, Console::Steam};
  std::vector<Engine::Ref<Engine::Sprite>> sprites;
  sprites.reserve(consoles.size());
  // Sprites are made in the order of the keys, because keys and values pair up by index.
  for (const Console console : consoles) sprites.emplace_back(Theme::ConsoleSprite(console));
  p_sprites.keys = consoles;
  p_sprites.values = std::move(sprites);
  p_sprites.OnAfterDeserialize();
}

Ui::TopBarParts ExitAndHelp(const Ui::ScreenParts& p_screen, VoidHandler p_exit, VoidHandler p_help) {
  const Ui::TopBarParts bar = Ui::TopBar(p_screen);
  bar.back->onClick().AddListener(std::move(p_exit));
  bar.help->onClick().AddListener(std::move(p_help));
  return bar;
}

InfoLine BuildInfoLine(Engine::RectTransform* p_parent, const char* p_term) {
  InfoLine line;
  line.parent = p_parent;
  line.root = Ui::Column("InfoLine", p_parent, Theme::kTargetGap);
  // Room for the dots and three lines is reserved from the start, so a longer message does not
  // push its neighbours.
  Ui::PreferredSize(line.root, Theme::kDotSize + Theme::kTargetGap + Theme::kThreeCaptionLines);
  line.spinner = Ui::Spinner(line.root, "Spinner")->gameObject();
  line.spinner->AddComponent<Ui::FadeInOnEnable>()->duration = Theme::kStateChangeSeconds;
  line.text = Ui::TermText(line.root, "InfoText", p_term, Theme::kCaptionText);
  Ui::PreferredSize(line.text->rectTransform(), Theme::kThreeCaptionLines);
  return line;
}

void WireStoredPairingWait(StoredPairingScreen& p_screen, const InfoLine& p_info, Engine::RectTransform* p_choices,
                           const Ui::ScreenParts& p_parts, Engine::Button* p_replaced) {
  p_screen.InfoText = p_info.text;
  p_screen.ConnectingTerm = "SELECT_CONNECTING";
  p_screen.ConnectingIndicator = p_info.spinner;
  p_screen.ChoicesGroup = p_choices->gameObject()->AddComponent<Engine::CanvasGroup>();
  p_screen.lockedAlpha = Theme::kDisabledAlpha;
  // Reads the term the line was built with, so this must run before anything changes the text, and
  // the text needs its Localize component.
  p_screen.IdleTerm = p_info.text->GetComponent<Localization::Localize>()->Term();
  // In the top bar it takes no room from the cards: the screen keeps its layout while it waits.
  Engine::Button* cancel = Ui::SecondaryButton(p_parts.topBar, "CancelButton", "SELECT_CANCEL");
  auto* rect = cancel->gameObject()->GetComponent<Engine::RectTransform>();
  rect->anchorMin({0, 0.5f});
  rect->anchorMax({0, 0.5f});
  rect->pivot({0, 0.5f});
  rect->anchoredPosition({0, 0});
  rect->sizeDelta({Theme::kCancelWidth, Theme::kTouchTarget});
  // The listener keeps the address of p_screen, so the screen must live as long as the button can
  // be pressed.
  cancel->onClick().AddListener({&p_screen, &StoredPairingScreen::Cancel});
  p_screen.CancelButton = cancel->gameObject();
  if (p_replaced) p_screen.ReplacedByCancel = p_replaced->gameObject();
  cancel->gameObject()->SetActive(false);
}

void AddChoiceCard(StoredPairingScreen& p_screen, Engine::Button* p_card, int p_key) {
  auto* rect = p_card->gameObject()->GetComponent<Engine::RectTransform>();
  Engine::Image* mark = Ui::Rounded(Engine::CreateStretched("Chosen", rect), Theme::kAccent);
  mark->sprite(Theme::OutlineSprite());
  // The outline covers the whole card; without this it could take the taps meant for the button
  // beneath.
  mark->raycastTarget(false);
  // Keeps a layout on the card from giving the outline a place of its own among the card's
  // contents.
  mark->gameObject()->AddComponent<Engine::LayoutElement>()->ignoreLayout(true);
  mark->gameObject()->SetActive(false);
  p_screen.ChoiceCards.push_back(
      {p_key, p_card->gameObject()->AddComponent<Engine::CanvasGroup>(), mark->gameObject()});
}

}  // namespace Scenes
