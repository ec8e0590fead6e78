#include <string>
#include <vector>

#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiObjects.h"
#include "scenes/AppScenes.h"
#include "scenes/TutosScenePages.h"
#include "scenes/UiBuilders.h"
#include "screens/TutorialPageButtons.h"
#include "screens/TutosController.h"
#include "widgets/ScrollRectAdvanced.h"

namespace Scenes {

namespace {

using Engine::RectTransform;

// Under the pages: the dots, then the previous and next buttons above the gesture bar.
constexpr float kButtonsBottom = Theme::kGestureBar;
constexpr float kDotsBottom = kButtonsBottom + Theme::kButtonHeight + Theme::kSectionGap;
constexpr float kPagesBottom = kDotsBottom + Theme::kDotSize + Theme::kSectionGap;

TutorialList* List(const std::string& p_name, const std::vector<Engine::ObjectTemplate*>& p_pages) {
  // Made once per runtime: every visit of the screen shows the same lists.
  if (auto* found = Engine::Assets::Find<TutorialList>("Tutos." + p_name)) return found;
  auto* list = Engine::Assets::Create<TutorialList>("Tutos." + p_name);
  for (Engine::ObjectTemplate* page : p_pages) list->pages.emplace_back(page);
  return list;
}

// The page sets: the first start's three pages (None), then by console: the console selection's
// (None, every page of the first start's kind), the connection screen (Steam), the game
// selection (PS4, Switch) and the PIN screen (the four consoles that pair by PIN). Every console
// has an entry in the default set.
void FillPages(TutosController& p_controller) {
  namespace P = TutosPages;
  TutorialList* firstStart = List("FirstStart", {P::Welcome(), P::SameWifi(), P::WherePin()});
  TutorialList* welcome = List("Welcome", {P::Welcome(), P::SameWifi(), P::WherePin(), P::GameNotFound(),
                                           P::Compatibility(), P::Reconnect(), P::NewApp()});
  TutorialList* steam = List("Steam", {P::SteamConnect(), P::SameWifi(), P::SteamNotFound()});
  TutorialList* console =
      List("Console", {P::WherePin(), P::SameWifi(), P::GameNotFound(), P::Compatibility(), P::Reconnect()});
  TutorialList* edition = List("Edition", {P::GameEdition(), P::Compatibility(), P::WherePin(), P::SameWifi()});
  TutorialList* pin =
      List("Pin", {P::WherePin(), P::SameWifi(), P::GameNotFound(), P::Reconnect(), P::Compatibility()});

  p_controller.tutorialsPagesFirstStart.Item(Console::None, firstStart);
  p_controller.tutorialsPages.Item(Console::None, welcome);
  p_controller.tutorialsPages.Item(Console::Steam, steam);
  for (const Console each : {Console::PS4, Console::PS5, Console::XB1, Console::Switch}) {
    p_controller.tutorialsPages.Item(each, console);
    p_controller.tutorialsPagesFromPin.Item(each, pin);
  }
  p_controller.tutorialsPagesFromGameSelection.Item(Console::PS4, edition);
  p_controller.tutorialsPagesFromGameSelection.Item(Console::Switch, edition);
  p_controller.tutorialsPagesFirstStart.OnAfterDeserialize();
  p_controller.tutorialsPages.OnAfterDeserialize();
  p_controller.tutorialsPagesFromPin.OnAfterDeserialize();
  p_controller.tutorialsPagesFromGameSelection.OnAfterDeserialize();
}

// One page-indicator dot: a faint disc, with the accent disc over it while its page shows.
Engine::ObjectTemplate* DotTemplate() {
  if (auto* found = Engine::Assets::Find<Engine::ObjectTemplate>("Tutos.Dot")) return found;
  return Engine::Assets::Create<Engine::ObjectTemplate>("Tutos.Dot", [](Engine::Transform* p_parent) {
    RectTransform* dot = Ui::Node("Dot", p_parent->gameObject()->GetComponent<RectTransform>());
    Ui::PreferredSize(dot, Theme::kDotSize, Theme::kDotSize);
    auto* back = dot->gameObject()->AddComponent<Engine::Image>();
    back->sprite(Theme::DiscSprite());
    back->color(Theme::kTextSecondary.WithAlpha(Theme::kDisabledAlpha));
    back->raycastTarget(false);
    RectTransform* on = Engine::CreateStretched("On", dot);
    auto* mark = on->gameObject()->AddComponent<Engine::Image>();
    mark->sprite(Theme::DiscSprite());
    mark->color(Theme::kAccent);
    mark->raycastTarget(false);
    auto* toggle = dot->gameObject()->AddComponent<Engine::Toggle>();
    // Its discs take no presses, so a dot is never toggled by hand; the carousel switches it.
    toggle->graphic(mark);
    toggle->isOn(false);
    return dot->gameObject();
  });
}

}  // namespace

void BuildTutosScene(Engine::Scene& p_scene) {
  (void)p_scene;
  const Ui::ScreenParts screen = Ui::Screen("TutosCanvas");
  const Ui::TopBarParts bar = Ui::TopBar(screen, true, false, Theme::kIconClose);
  bar.back->gameObject()->name("CloseButton");
  // Skip, where the help button sits on the other screens: the first start's way past the pages.
  Engine::Button* skip = Ui::SecondaryButton(screen.topBar, "SkipButton", "TUTO_SKIP");
  auto* skipRect = skip->gameObject()->GetComponent<RectTransform>();
  skipRect->anchorMin({1, 0.5f});
  skipRect->anchorMax({1, 0.5f});
  skipRect->pivot({1, 0.5f});
  skipRect->anchoredPosition({0, 0});
  skipRect->sizeDelta({Theme::kSkipWidth, Theme::kTouchTarget});

  // The carousel: full width between the bar and the dots, so a swipe works from edge to edge.
  RectTransform* view = Ui::Node("Carousel", screen.root);
  view->anchorMin({0, 0});
  view->anchorMax({1, 1});
  view->offsetMin({0, kPagesBottom});
  view->offsetMax({0, -Theme::kContentTop});
  Ui::InColumn(view);
  auto* catcher = view->gameObject()->AddComponent<Engine::Image>();
  catcher->color(Engine::Color::clear());  // takes the drags anywhere on the pages
  view->gameObject()->AddComponent<Engine::RectMask2D>();
  auto* scroll = view->gameObject()->AddComponent<Engine::ScrollRect>();
  scroll->vertical(false);
  scroll->inertia(false);
  RectTransform* pages = Ui::Node("Pages", view);
  scroll->content(pages);

  RectTransform* dots = Ui::InColumn(Ui::AtBottom("Dots", screen.root, kDotsBottom, Theme::kDotSize, Theme::kMargin));
  auto* dotsRow = Ui::Row("Row", dots, Theme::kDotGap);
  Ui::Stretch(dotsRow, {});

  RectTransform* buttons =
      Ui::InColumn(Ui::AtBottom("Buttons", screen.root, kButtonsBottom, Theme::kButtonHeight, Theme::kMargin));
  RectTransform* buttonsRow = Ui::Row("Row", buttons, Theme::kTargetGap);
  Ui::Stretch(buttonsRow, {});
  Engine::Button* previous = Ui::SecondaryButton(buttonsRow, "PreviousButton", "TUTO_PREVIOUS");
  Engine::Button* next = Ui::PrimaryButton(buttonsRow, "NextButton", "TUTO_NEXT");
  Engine::Button* done = Ui::PrimaryButton(buttonsRow, "DoneButton", "TUTO_DONE");
  done->gameObject()->SetActive(false);
  for (Engine::Button* button : {previous, next, done}) {
    button->gameObject()->GetComponent<Engine::LayoutElement>()->flexibleWidth(1);
  }

  auto* carousel = view->gameObject()->AddComponent<ScrollRectAdvanced>();
  carousel->Pagination = dotsRow->gameObject();
  carousel->NextButton = next->gameObject();
  carousel->PrevButton = previous->gameObject();

  Engine::GameObject* holder = Engine::GameObject::Create("TutosController", screen.root->transform());
  auto* controller = holder->AddComponent<TutosController>();
  controller->scrollRect = scroll;
  controller->dotTemplate = DotTemplate();
  controller->tutorialsContainer = pages;
  controller->dotsContainer = dotsRow;
  FillPages(*controller);
  controller->skipButton = skip->gameObject();
  for (Engine::Button* closes : {bar.back, done, skip}) {
    closes->onClick().AddListener([target = Engine::Ref<TutosController>(controller)] {
      if (TutosController* tutos = target.Get()) tutos->Close();
    });
  }
  auto* follow = holder->AddComponent<TutorialPageButtons>();
  follow->carousel = carousel;
  follow->previous = previous->gameObject()->AddComponent<Engine::CanvasGroup>();
  follow->disabledAlpha = Theme::kDisabledAlpha;
  follow->next = next->gameObject();
  follow->done = done->gameObject();
}

}  // namespace Scenes
