// The test scene's driver of the console link, without the real screens: lists the consoles
// that discovery reports as buttons (one per host), connects to the one tapped, and streams the
// microphone while connected. A client that cannot discover leaves the list empty.
#pragma once

#include <map>

#include "link/INetworkController.h"
#include "link/LinkTypes.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "widgets/ButtonController.h"

class AudioData;

class TestCompanion : public Engine::Behaviour {
 public:
  using IConsole = Haldor::Network::Client::IConsole;
  using LinkState = Haldor::Network::Client::LinkState;

  // The two identifiers of the 2018 title in the list handed to the facade.
  static constexpr std::int32_t FirstTitleId = 0x51580001;
  static constexpr std::int32_t SecondTitleId = 0x51580002;

  struct Buttons {
    Engine::Ref<Engine::Button> Discover;
    Engine::Ref<Engine::Button> Cancel;
    Engine::Ref<Engine::Button> Disconnect;
  };
  struct Canvass {
    Engine::Ref<Engine::Canvas> ConsoleCanvas;
  };

  Engine::Ref<Engine::ObjectTemplate> ConsoleButtonTemplate;  // its root carries a ButtonController
  Engine::Ref<Engine::Transform> ButtonContent;
  Buttons buttons;
  Canvass canvas;
  // One button per console; the discovering client keeps each console it reported alive while
  // it is listed (until the next discovery).
  std::map<IConsole*, Engine::Ref<ButtonController>> Consoles;

  // The titles handed to the facade when the scene starts.
  static Haldor::Network::Client::TitleList Titles();

  void Start() override;
  void OnDestroy() override;

  // Button handlers.
  void Discover();
  void Cancel();
  void Disconnect();

  void clear();
  void UpdateState(LinkState p_state);
  void UpdateButtonState(LinkState p_state);
  void OnPresenceUpdated(IConsole* p_console);
  // True while the microphone streams through this scene's sender.
  bool IsStreaming() const { return streaming_; }

 private:
  void SendAudio(AudioData& p_samples);

  bool streaming_ = false;
  Engine::Subscription<LinkState> stateChanged_;
  Engine::Subscription<IConsole*> presenceUpdated_;
  Engine::Subscription<AudioData&> sender_;
};
