// The PIN screen: the user types the 4-digit PIN that the game shows; the code goes to the
// pairing service, and a successful answer is handed to the facade to connect. When the game's
// link comes up the pairing is stored on the phone and the in-game screen opens. Every failure
// shows a translated line and clears the code one second later. While no code is being checked
// the screen looks every half second for a local network and locks its controls without one.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "pairing/CompanionErrors.h"
#include "pairing/Responses.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/localization/Localize.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ConsoleDictionaries.h"
#include "screens/GameLinkEvents.h"
#include "screens/PinCodeErrorDictionary.h"
#include "transport/LiteNetClient.h"

namespace Haldor::Companion::App {
class AppConnector;
}

class PinController : public Engine::Behaviour {
 public:
  static constexpr std::size_t kPinLength = 4;
  // One pass of the network check every this many seconds; an error clears after kErrorSeconds.
  static constexpr float kWifiCheckSeconds = 0.5f;
  static constexpr float kErrorSeconds = 1.0f;

  // --- wired by the scene ---
  Engine::Ref<Localization::Localize> titleText;
  Engine::Ref<Localization::Localize> errorText;
  // The typed digits, 0 to 4 characters.
  Engine::Ref<Engine::Text> pinText;
  // Locked while there is no local network.
  Engine::Ref<Engine::CanvasGroup> mainGroup;
  // The keypad: locked while a code is being checked.
  Engine::Ref<Engine::CanvasGroup> keyboardGroup;
  // Holds errorText: opacity 1 while an error shows, 0 otherwise.
  Engine::Ref<Engine::CanvasGroup> errorGroup;
  std::string titleLocTerm;
  std::string wifiLocTerm;
  std::string invalidPinLocTerm;
  // Shown when the pairing service could not be reached at all (not the game, not the Wi-Fi).
  std::string serviceUnreachableLocTerm;
  // A term for every outcome: NoError stands for a pairing of another platform family.
  PinCodeErrorDictionary codeErrors;
  Engine::Ref<Engine::Image> console;
  ConsoleSpriteDictionary spritesByConsole;

  // The four PIN boxes: each shows its digit of pinText; the frame of the next box to fill is
  // drawn in boxActiveColor, the others in boxIdleColor.
  std::array<Engine::Ref<Engine::Text>, kPinLength> pinBoxes;
  std::array<Engine::Ref<Engine::Image>, kPinLength> pinBoxFrames;
  Engine::Color boxIdleColor = Engine::Color::white();
  Engine::Color boxActiveColor = Engine::Color::white();
  // The opacity of a locked control group (the house style dims disabled controls).
  float lockedAlpha = 0.4f;
  // Shown while a code is checked and while the link comes up.
  Engine::Ref<Engine::GameObject> waitingIndicator;

  // --- state ---
  Haldor::Companion::App::AppConnector* appConnector = nullptr;
  bool waitForConnection = false;
  bool checkWifi = true;
  std::optional<Haldor::Companion::CompanionConnectResponse> _response;

  // Keypad handlers.
  void AddPinDigit(int p_digit);
  void RemoveLastDigit();
  // Sends the typed code; called when the fourth digit is typed.
  void ValidatePin();
  // The pairing client's answer.
  void CodeSentResponse(Haldor::Companion::CompanionErrors p_error,
                        const std::optional<Haldor::Companion::CompanionConnectResponse>& p_response);
  // Shows the error line with p_term; one second later the code is cleared and the keypad unlocked.
  void ShowError(const std::string& p_term);
  // Why the link that sent the user here went down (a stored pairing that did not link up), as a
  // term: the next PIN screen shows it under the boxes when it opens. Empty: nothing to say.
  static void ShowOnOpen(std::string p_term) { reasonOnOpen_ = std::move(p_term); }
  void Exit();
  void Tuto();

  void Client_OnConnectedPeer(const Haldor::LiteNetNetworking::PeerPtr& p_peer,
                              const std::optional<std::string>& p_code);
  void Client_OnDisconnectedPeer(const Haldor::LiteNetNetworking::PeerPtr& p_peer);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  static inline std::string reasonOnOpen_;
  Engine::Routine CheckConnection();
  Engine::Routine ResetAfterError();
  void CheckConnectionPass();
  void LockKeypad(bool p_locked);
  void LockMain(bool p_locked);
  void ShowWaiting(bool p_waiting);
  void SetTitle(const std::string& p_term);
  // The term of an outcome; a table without it is a scene fault, logged, and the unknown
  // error's term stands in.
  std::string ErrorTerm(Haldor::Companion::CompanionErrors p_error) const;
  std::string Pin() const;
  void Pin(std::string p_pin);

  Engine::RoutineHandle reset_;
  GameLinkEvents link_;
  bool leaving_ = false;
};
