/*
 * Turns a settings panel into a program start that suits the running desktop session.
 * CandidatesFor lists the programs in order of preference, SystemSettingsCommand takes the first
 * one found on PATH, and OpenSystemSettings starts it detached and logs a failure. Nothing is
 * remembered between calls: session and PATH are looked at each time.
 */
#include "platform/engine/SettingsOpener.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "platform/engine/DetachedProgram.h"
#include "platform/engine/Log.h"

namespace Engine {

namespace {

// Whether XDG_CURRENT_DESKTOP (a colon-separated list, "Phosh:GNOME") names p_desktop.
bool SessionIs(std::string_view p_desktops, std::string_view p_desktop) {
  // Whole names are compared. Looking for GNOME in "Phosh:GNOME", the first round compares "Phosh"
  // and drops six characters; the second finds no colon, so substr takes all that is left and
  // matches.
  while (!p_desktops.empty()) {
    const std::size_t colon = p_desktops.find(':');
    if (p_desktops.substr(0, colon) == p_desktop) return true;
    if (colon == std::string_view::npos) break;
    p_desktops.remove_prefix(colon + 1);
  }
  return false;
}

// GNOME shows Wi-Fi on a panel of its own where the machine has a wireless interface; the
// network panel holds the wired and other links.
bool HasWirelessInterface() {
  std::error_code error;
  // With the error code, a missing /sys/class/net gives an empty loop and the answer false instead
  // of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
    if (std::filesystem::exists(entry.path() / "wireless", error)) return true;
  }
  return false;
}

struct Candidate {
  const char* program;
  std::vector<std::string> arguments;
};

// The settings programs of the session, the most fitting first.
std::vector<Candidate> CandidatesFor(SettingsPanel p_panel) {
  const bool network = p_panel == SettingsPanel::Network;
#if defined(__APPLE__) && !(defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
  return {{"open",
           {network ? "x-apple.systempreferences:com.apple.preference.network"
                    : "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"}}};
#elif defined(__linux__) && !defined(__ANDROID__)
  const char* session = std::getenv("XDG_CURRENT_DESKTOP");
  // getenv gives null for an unset variable, which a string_view must not be built from; the empty
  // text matches no desktop and so yields no candidates.
  const std::string_view desktops = session ? session : "";
  if (SessionIs(desktops, "GNOME") || SessionIs(desktops, "Unity") || SessionIs(desktops, "Phosh")) {
    // The microphone is the sound panel's input device.
    return {{"gnome-control-center", {network ? (HasWirelessInterface() ? "wifi" : "network") : "sound"}}};
  }
  if (SessionIs(desktops, "KDE")) {
    // The order counts: plasma-settings is used only when systemsettings is not on PATH.
    return {{"systemsettings", {network ? "kcm_networkmanagement" : "kcm_pulseaudio"}},
            {"plasma-settings", {"-m", network ? "kcm_mobile_wifi" : "kcm_pulseaudio"}}};
  }
  return {};
#else
  (void)network;
  return {};
#endif
}

}  // namespace

const char* SettingsPanelName(SettingsPanel p_panel) {
  switch (p_panel) {
    case SettingsPanel::Network:
      return "Network";
    case SettingsPanel::Microphone:
      return "Microphone";
  }
  return "Network";
}

std::optional<SettingsCommand> SystemSettingsCommand(SettingsPanel p_panel) {
  if (!CanStartDetachedPrograms()) return std::nullopt;
  for (Candidate& candidate : CandidatesFor(p_panel)) {
    // The list is a temporary of this loop, and the function returns right after the move, so the
    // emptied arguments are never read.
    if (FoundOnPath(candidate.program)) return SettingsCommand{candidate.program, std::move(candidate.arguments)};
  }
  return std::nullopt;
}

bool OpenSystemSettings(SettingsPanel p_panel) {
  // Looked up afresh, so a program removed since canOpen said yes ends in the error below.
  const std::optional<SettingsCommand> command = SystemSettingsCommand(p_panel);
  const std::string what = std::string("OpenSystemSettings(") + SettingsPanelName(p_panel) + ")";
  if (!command) {
    Log::Error(what + ": this session has no settings program for it");
    return false;
  }
  std::string error;
  if (!StartDetached(command->program, command->arguments, error)) {
    Log::Error(what + ": could not start " + command->program + ": " + error);
    return false;
  }
  return true;
}

SettingsOpener SystemSettingsOpener() {
  // canOpen runs the same lookup as opening does, but starts nothing.
  return {[](SettingsPanel p_panel) { return SystemSettingsCommand(p_panel).has_value(); }, OpenSystemSettings};
}

SettingsOpener NoSettingsOpener() {
  // Both functions are set because calling an empty std::function throws.
  return {[](SettingsPanel) { return false; }, [](SettingsPanel) { return false; }};
}

}  // namespace Engine
