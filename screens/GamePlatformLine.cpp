/*
 * Fills one table row in two independent ways: SetGamePlatform draws the marks and texts for a
 * game, SetConsole narrows the row to the chosen console's column. Unwired images and texts are
 * skipped.
 */
#include "screens/GamePlatformLine.h"

#include "platform/engine/GameObject.h"
#include "platform/localization/Localize.h"
#include "screens/ConsoleColumns.h"

namespace {

// Switches the image component alone; the object stays as Show left it, so the two public calls
// may come in either order.
void Draw(const Engine::Ref<Engine::Image>& p_image, bool p_drawn) {
  if (Engine::Image* image = p_image.Get()) image->enabled(p_drawn);
}

void Show(const Engine::Ref<Engine::Image>& p_image, bool p_shown) {
  if (Engine::Image* image = p_image.Get()) image->gameObject()->SetActive(p_shown);
}

}  // namespace

void GamePlatformLine::SetGamePlatform(const GamePlatform& p_game) {
  if (Engine::Image* logo = LogoImage.Get()) logo->sprite(p_game.Logo.Get());
  if (Engine::Text* name = NameText.Get()) name->text(p_game.Name);
  Draw(PS4Image, p_game.PS4);
  Draw(PS5Image, p_game.PS5);
  Draw(SwitchImage, p_game.Switch);
  Draw(XB1Image, p_game.XB1);
  const AppMark& mark = p_game.PairsWithThisApp ? ThisApp : OlderApp;
  if (Engine::Text* text = AppText.Get()) {
    if (auto* localize = text->GetComponent<Localization::Localize>()) localize->SetTerm(mark.term);
  }
  if (Engine::Image* icon = AppIcon.Get()) {
    icon->sprite(mark.icon.Get());
    icon->color(mark.color);
  }
}

void GamePlatformLine::SetConsole(Console p_console) {
  const auto shown = ColumnsShownFor(p_console);
  if (!shown) return;
  // The order PS4, PS5, Switch, XB1 must match the one ColumnsShownFor fills.
  Show(PS4Image, (*shown)[0]);
  Show(PS5Image, (*shown)[1]);
  Show(SwitchImage, (*shown)[2]);
  Show(XB1Image, (*shown)[3]);
}
