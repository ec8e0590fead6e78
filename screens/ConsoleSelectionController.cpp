/*
 * Turns a tap on a platform into the app-wide selected console and the next step for it. The
 * selection lives in ConsoleSelection, and the static accessors here only forward to it. Awake
 * clears it, and a pick stores it before the facade or a scene load is reached. XB1 and PS5 then
 * go through the inherited reconnect-or-pair step, while the others load a scene directly.
 */
#include "screens/ConsoleSelectionController.h"

#include "app/ConsoleSelection.h"
#include "app/ScenesController.h"
#include "link/NetworkController.h"
#include "platform/engine/Application.h"

using Haldor::Network::Client::NetworkController;

namespace {

// An empty platform counts as Xbox: "" fits "XB1" but not "PS5".
bool IsXboxFamily(std::string_view p_platform) {
  return p_platform == "XB1" || p_platform == "XboxOne" || p_platform == "XboxOne_guess" || p_platform.empty();
}

bool IsPsOrSwitchFamily(std::string_view p_platform) {
  return p_platform == "PS4" || p_platform == "Switch" || p_platform == "PS5";
}

}  // namespace

::Console ConsoleSelectionController::SelectedConsole() { return ConsoleSelection::SelectedConsole(); }

void ConsoleSelectionController::SelectedConsole(::Console p_console) { ConsoleSelection::SelectedConsole(p_console); }

std::string_view ConsoleSelectionController::Name(::Console p_console) { return ConsoleSelection::Name(p_console); }

bool ConsoleSelectionController::ArePlatformCompatible(std::string_view p_platform1, std::string_view p_platform2) {
  return (IsXboxFamily(p_platform1) && IsXboxFamily(p_platform2)) ||
         (IsPsOrSwitchFamily(p_platform1) && IsPsOrSwitchFamily(p_platform2));
}

void ConsoleSelectionController::Awake() {
  StoredPairingScreen::Awake();
  SelectedConsole(::Console::None);
  back_.Reset();
}

void ConsoleSelectionController::Update() {
  if (back_.Held()) Engine::Application::Quit();
}

void ConsoleSelectionController::Tuto() { OpenTutorials(); }

void ConsoleSelectionController::SelectAndLoadNextScene(::Console p_console) {
  // Checked before anything is stored, so a tap refused as busy leaves the selected console
  // unchanged.
  if (Busy("SelectAndLoadNextScene")) return;
  SelectedConsole(p_console);
  switch (p_console) {
    case ::Console::XB1:
    case ::Console::PS5:
      // The facade learns the console first, so ReconnectOrPair starts with both it and the stored
      // selection on the same one.
      NetworkController::ChooseConsole(p_console);
      ReconnectOrPair(static_cast<int>(p_console));
      break;
    case ::Console::Steam:
      // Returns normally also when the facade holds no client yet.
      NetworkController::ChooseConsole(::Console::Steam);
      ScenesController::LoadScene(ScenesController::ConnectionScene);
      break;
    case ::Console::PS4:
    case ::Console::Switch:
      // The console is chosen on the facade later, by the game selection.
      ScenesController::LoadScene(ScenesController::GameSelectionScene);
      break;
    // Stores None and stays on this screen.
    case ::Console::None:
      break;
  }
}
