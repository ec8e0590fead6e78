// The game selection screen (PS4 and Switch): the user says whether the game is of the newer
// generation or an older one. The newer one reconnects with a stored pairing or opens the PIN
// screen; the older one records the choice and shows what such a game needs instead.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "screens/ConsoleDictionaries.h"
#include "screens/StoredPairingScreen.h"
#include "widgets/ButtonController.h"

class GameSelectionController : public StoredPairingScreen {
 public:
  enum class GameGroup : std::int32_t {
    QX2020Older = 0,  // the games of 2020 and before
    QX2021Newer = 1,  // the games of 2021 and later
  };

  // The generation picked last; read by no other screen.
  static GameGroup SelectedGameGroup() { return selectedGameGroup_; }
  static void SelectedGameGroup(GameGroup p_group) { selectedGameGroup_ = p_group; }
  // The generation of a title by the year its game id ends with ("QX_2019": 2019, older); an
  // id without a year is taken as older, which pairs with this app only if it says so.
  static GameGroup GroupOfGameId(const std::string& p_gameId);

  // --- wired by the scene ---
  // Moved to the first place among its siblings when the screen is created.
  Engine::Ref<ButtonController> exitButton;
  // Shows the selected console's picture from spritesByConsole.
  Engine::Ref<Engine::Image> console;
  ConsoleSpriteDictionary spritesByConsole;
  // Shown when the older generation is picked: the app such a game pairs with instead.
  Engine::Ref<Engine::GameObject> olderGamesPopup;

  // The two generation buttons, with the GameGroup value as argument.
  void SelectGame(int p_gameindex);
  void Tuto();
  void Exit();

  void Awake() override;

 protected:
  const char* ScreenName() const override { return "GameSelectionController"; }

 private:
  static inline GameGroup selectedGameGroup_ = GameGroup::QX2020Older;
};
