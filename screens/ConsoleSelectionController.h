// The console selection screen: the user taps the platform the game runs on. PS4 and Switch go
// on to the game generation; XB1 and PS5 reconnect with a stored pairing or open the PIN
// screen; Steam opens the LAN connection screen. It owns the app-wide selected console, and
// the test of whether a pairing's platform fits it.
#pragma once

#include <string_view>

#include "app/GlobalTypes.h"
#include "screens/BackKey.h"
#include "screens/StoredPairingScreen.h"

class ConsoleSelectionController : public StoredPairingScreen {
 public:
  // The console the user picked: None until a pick, and reset to None whenever this screen is
  // created. Kept in the application shell's static storage, so that the layers below the
  // screens (the link's sealing on XB1, the platform-dependent pictures) read the same value.
  static ::Console SelectedConsole();
  static void SelectedConsole(::Console p_console);

  // The enumeration name: "None", "PS4", "Switch", "XB1", "Steam" or "PS5".
  static std::string_view Name(::Console p_console);
  // True when both texts name the Xbox family ("XB1", "XboxOne", "XboxOne_guess", "") or both
  // the PS4, PS5 and Switch family ("PS4", "Switch", "PS5"); exact and case-sensitive, so
  // "Steam", "None" and anything else fit nothing.
  static bool ArePlatformCompatible(std::string_view p_platform1, std::string_view p_platform2);

  // Button handlers.
  void SetPs4Selected() { SelectAndLoadNextScene(::Console::PS4); }
  void SetSwitchSelected() { SelectAndLoadNextScene(::Console::Switch); }
  void SetXB1Selected() { SelectAndLoadNextScene(::Console::XB1); }
  void SetSteamSelected() { SelectAndLoadNextScene(::Console::Steam); }
  void SetPS5Selected() { SelectAndLoadNextScene(::Console::PS5); }
  void Tuto();

  void SelectAndLoadNextScene(::Console p_console);

  void Awake() override;
  // The back key held quits the app (a hold that began on this screen).
  void Update() override;

 protected:
  const char* ScreenName() const override { return "ConsoleSelectionController"; }

 private:
  BackKey back_;
};
