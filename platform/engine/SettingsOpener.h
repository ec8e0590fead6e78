// Opening the system's own settings where the user fixes what the app cannot: the network
// (Wi-Fi off) and the microphone (refused or missing). Only fixed commands are ever started: the
// panel picks a row of a built-in table, nothing the app reads from outside reaches a program's
// arguments, and no shell is involved.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class SettingsPanel { Network, Microphone };

// "Network", "Microphone".
const char* SettingsPanelName(SettingsPanel p_panel);

// How a runtime opens the settings: whether it can open a panel, and opening it. A phone's
// backend supplies its own (the system's Wi-Fi page, the app's permission page).
struct SettingsOpener {
  std::function<bool(SettingsPanel)> canOpen;
  std::function<bool(SettingsPanel)> open;
};

// A settings program and its fixed arguments.
struct SettingsCommand {
  std::string program;
  std::vector<std::string> arguments;
  friend bool operator==(const SettingsCommand&, const SettingsCommand&) = default;
};

// The desktop session's settings program for the panel, when the session has a standard one
// and it is installed (found on PATH): GNOME (and the phone shells built on it, Phosh) and
// Unity start "gnome-control-center", KDE Plasma "systemsettings" (or, on Plasma Mobile,
// "plasma-settings"); macOS opens the pane of System Settings. The session is read from
// XDG_CURRENT_DESKTOP, which only ever selects a row of the table. Nothing elsewhere (another
// desktop, Windows, a phone without a backend of its own): the button is left out.
std::optional<SettingsCommand> SystemSettingsCommand(SettingsPanel p_panel);

// Starts SystemSettingsCommand(p_panel) and returns at once (the program is reaped later, by
// the next start). False plus one error line when there is none or it cannot be started.
bool OpenSystemSettings(SettingsPanel p_panel);

// The opener of this build's platform: the table above.
SettingsOpener SystemSettingsOpener();
// An opener that can open nothing.
SettingsOpener NoSettingsOpener();

}  // namespace Engine
