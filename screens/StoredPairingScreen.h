// What the console and the game selection screens share: reconnecting with the pairing stored
// on the phone, and following the game client's transport while that attempt runs. The first
// peer-connected event then opens the in-game screen; the first peer-disconnected event opens
// the PIN screen. The stored pairing stays: a console that is off, another network or a forged
// refusal say nothing about the pairing itself, and a new PIN pairing of its family replaces it.
// While the attempt runs the chosen card is marked and the others dim; Cancel drops the attempt
// (the link is closed, the pairing kept) and gives the choices back.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "localization/Term.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "screens/GameLinkEvents.h"
#include "transport/LiteNetClient.h"

namespace Haldor::Companion::App {
class AppConnector;
}

class StoredPairingScreen : public Engine::Behaviour {
 public:
  // --- wired by the scene ---
  // The screen's information line, and the term it shows while a stored pairing is tried.
  Engine::Ref<Engine::Text> InfoText;
  Haldor::Term ConnectingTerm;
  // Shown while a stored pairing is tried (the spinner beside the information line).
  Engine::Ref<Engine::GameObject> ConnectingIndicator;
  // The choices that would start another attempt: locked and dimmed while one runs.
  Engine::Ref<Engine::CanvasGroup> ChoicesGroup;
  float lockedAlpha = 0.4f;
  // Locked too while a stored pairing is tried: the tutorials would leave the screen that waits
  // for the link, and the link would then come up with no screen to show it.
  Engine::Ref<Engine::Selectable> HelpButton;
  // The choices' cards, each with the value its controller picks it by (a Console or a
  // GameGroup): while an attempt runs the chosen one shows its mark and the others dim.
  struct ChoiceCard {
    int key = 0;
    Engine::Ref<Engine::CanvasGroup> group;
    Engine::Ref<Engine::GameObject> mark;
  };
  std::vector<ChoiceCard> ChoiceCards;
  // Shown while a stored pairing is tried; its click is Cancel().
  Engine::Ref<Engine::GameObject> CancelButton;
  // Hidden while the Cancel button shows in its place (the exit arrow, where the screen has one).
  Engine::Ref<Engine::GameObject> ReplacedByCancel;
  // The information line's term when no attempt runs.
  Haldor::Term IdleTerm;

  // The pairing client, taken from the Connector singleton when the screen is created.
  Haldor::Companion::App::AppConnector* appConnector = nullptr;
  // True once a stored pairing is being tried; stays true until the scene is left.
  bool WaitForConnection = false;

  // Tries the stored pairing of the selected console's family: asks the facade to connect with
  // it and waits. False when there is none, or one that starts no link; a stored pairing is
  // never deleted here (a new pairing of its family replaces it when it is stored).
  bool CheckPersistentDatas();

  // Drops the attempt: the link is closed, the stored pairing kept, and the screen shows its
  // choices again. Nothing when no attempt runs.
  void Cancel();

  void Client_OnConnectedPeer(const Haldor::LiteNetNetworking::PeerPtr& p_peer,
                              const std::optional<std::string>& p_code);
  void Client_OnDisconnectedPeer(const Haldor::LiteNetNetworking::PeerPtr& p_peer);

  // The term the information line shows when the screen opens next (why the link dropped in
  // game), once; an empty term shows nothing.
  static void ShowOnOpen(std::string p_term) { reasonOnOpen_ = std::move(p_term); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // "ConsoleSelectionController" or "GameSelectionController": the start of the log lines.
  virtual const char* ScreenName() const = 0;
  // Tries the stored pairing after the console was chosen on the facade; opens the PIN screen
  // when there is none to try, otherwise shows the connecting line and waits, with the card
  // of p_chosenKey marked.
  void ReconnectOrPair(int p_chosenKey);
  void ShowConnecting(int p_chosenKey);
  // The help button's handler: refused while a stored pairing is tried.
  void OpenTutorials();
  // True (with a log line) while a stored pairing is tried: a second choice would dial the
  // console again, and the first attempt's peer dropping would then send the user to the PIN screen.
  bool Busy(const char* p_handler) const;

 private:
  // Only the first transport event after the attempt changes the scene: the two names of the
  // scene controller must shift once.
  void Leave(const std::string& p_scene);
  // The information line's term (localized or plain).
  void ShowInfo(const Haldor::Term& p_term);
  void ShowInfo(const std::string& p_term);
  // Locks (or frees) the choices and the help button; p_chosenKey's card is marked while locked.
  void LockChoices(bool p_locked, int p_chosenKey);

  bool leaving_ = false;
  static inline std::string reasonOnOpen_;

  GameLinkEvents link_;
};
