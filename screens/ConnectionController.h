// The connection screen (Steam): asks the facade's client to discover game hosts on the local
// network, lists each host as a button made from a template, and connects to the one tapped.
// One action button changes role with the connection state (search again, refresh, abort) and
// the screen's state machine shows searching, connecting and whether a host was found. A client
// that cannot discover (none, or one whose discovery is not implemented) leaves the screen
// usable: no host, an empty state that says searching is unavailable, exit, back and help.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "link/INetworkController.h"
#include "link/LinkTypes.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Event.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"
#include "screens/BackKey.h"
#include "widgets/ButtonController.h"

class ConnectionController : public Engine::Behaviour {
 public:
  using IConsole = Haldor::Network::Client::IConsole;
  using LinkState = Haldor::Network::Client::LinkState;

  struct NetworkControlleUI {
    Engine::Ref<Engine::ObjectTemplate> buttonTemplate;  // its root carries a ButtonController
    Engine::Ref<Engine::Transform> buttonLayout;
    Engine::Ref<ButtonController> buttonDiscover;
    // The action button's face as a primary action (search) and as a secondary one (cancel a
    // connection under way); without a sprite the face is left as it is.
    struct Look {
      Engine::Ref<Engine::Sprite> sprite;
      Engine::Color color = Engine::Color::white();
    };
    Look primaryLook;
    Look secondaryLook;
    // While a connection is under way the tapped host's row shows its child of this name (an
    // accent outline) and the other rows fade to dimmedAlpha through their own control group;
    // no row takes a tap then.
    std::string chosenMarkName = "Chosen";
    float dimmedAlpha = 0.4f;
  };
  struct AnimatorUI {
    Engine::Ref<Engine::Animator> ConnectionStateAnimator;
  };
  struct TextUI {
    Engine::Ref<Engine::Text> SearchText;  // the status line, with a localized text component
    // The empty state's title and hint, with localized text components: what to check when
    // nothing is found, or that this build cannot search.
    Engine::Ref<Engine::Text> EmptyTitle;
    // The empty state's Wi-Fi picture and the screen's "tap one to connect" line: hidden when
    // this build cannot search (no network fault, nothing to tap).
    Engine::Ref<Engine::GameObject> EmptyIcon;
    Engine::Ref<Engine::GameObject> Subtitle;
    Engine::Ref<Engine::Text> EmptyHint;
  };

  // Terms of the empty state.
  static inline const std::string EmptyTitleTerm = "CONN_EMPTY_TITLE";
  static inline const std::string EmptyHintTerm = "CONN_EMPTY_HINT";
  static inline const std::string UnavailableTitleTerm = "CONN_UNAVAILABLE_TITLE";
  static inline const std::string UnavailableHintTerm = "CONN_UNAVAILABLE_HINT";
  // The action button's word when this build cannot search: it goes back to the console choice.
  static inline const std::string ChooseConsoleTerm = "CONN_CHOOSE_CONSOLE";

  NetworkControlleUI buttons;
  AnimatorUI animators;
  TextUI texts;
  // The listed hosts and their buttons. The discovering client keeps every host it reported
  // alive while the screen lists it (until the next search).
  std::map<IConsole*, Engine::Ref<ButtonController>> consolesButtonDictionnary;

  // At least one host button is listed.
  bool hasConsole() const;
  // False once the client is missing or its discovery failed as not implemented.
  bool CanDiscover() const { return canDiscover_; }

  void Awake() override { back_.Reset(); }
  void Start() override;
  void OnDestroy() override;
  // The back key held (a hold that began on this screen) returns to the console selection.
  void Update() override;

  // Button handlers.
  void Discover();
  void Refresh();
  void Disconnect();
  void ConnectToConsole(IConsole* p_device);
  void Exit();
  void Tuto();

  void OnNewDevice(IConsole* p_device);
  void OnDiscoveryComplete() {}
  void UpdateState(LinkState p_state);
  void UpdateButtonState(LinkState p_state);
  void ResetConsoleList();
  // The host the user tapped last, while the list shows it; nullptr otherwise.
  IConsole* ChosenHost() const { return chosen_; }

 private:
  // Runs one facade call; a failure (a client that lacks the operation) is logged, marks the
  // discovery unavailable when it was a discovery call, and is not passed on.
  void Guarded(const char* p_what, const std::function<void()>& p_call, bool p_isDiscovery);
  void SetBool(const char* p_parameter, bool p_value);
  void ShowActionAs(const NetworkControlleUI::Look& p_look);
  void ShowDiscoveryAvailability();
  bool Accepts(const IConsole& p_device) const;
  // Marks the chosen host's row and dims the others while p_connecting; all plain otherwise.
  void ShowChosenHost(bool p_connecting);

  bool canDiscover_ = true;
  IConsole* chosen_ = nullptr;
  bool connecting_ = false;
  BackKey back_;
  Engine::Subscription<LinkState> stateChanged_;
  Engine::Subscription<IConsole*> presenceUpdated_;
  Engine::Subscription<> discoveryCompleted_;
};
