// The first scene: the scene controller, the long-lived services, the fade overlay, the splash's
// look (the app's name and a small version line) and its controller.
#include "scenes/SplashScene.h"

#include <string>

#include "app/BehaviourManager.h"
#include "app/KeepAcrossScenes.h"
#include "app/ScenesController.h"
#include "app/SplashController.h"
#include "audio/AudioManager.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "pairing/ConnectorComponent.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/BuildInfo.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"
#include "scenes/AppScenes.h"
#include "scenes/ErrorPopups.h"
#include "scenes/FadeOverlay.h"
#include "scenes/UiBuilders.h"
#include "screens/InGameController.h"
#include "transport/LiteNetClient.h"

namespace Scenes {

namespace {

using Engine::RectTransform;
using Haldor::LiteNetNetworking::LiteNetClientConfig;
using Haldor::Network::Client::NetworkController;

// The handlers' connections, replaced (never doubled) when the wiring runs again.
struct CommandConnections {
  Engine::Subscription<> micOn;
  Engine::Subscription<> micOff;
  Engine::Subscription<const std::string&, const Haldor::Network::Client::Color&> assign;
};
CommandConnections& Connections() {
  static CommandConnections connections;
  return connections;
}

LiteNetClientConfig* MakeLinkConfig() {
  auto* config = Engine::Assets::Find<LiteNetClientConfig>(kConsoleLinkConfig);
  if (!config) config = Engine::Assets::Create<LiteNetClientConfig>(kConsoleLinkConfig);
  if (!config) return nullptr;
  config->Port = static_cast<std::int32_t>(Engine::Settings::GetInt("link.port", kDefaultConsolePort));
  config->OutgoingDeliveryMethod = Net::DeliveryMethod::ReliableOrdered;
  return config;
}

// The services every screen reaches through their static instances. The object is kept from its
// first frame on; the pairing component keeps itself.
void BuildServices() {
  Engine::GameObject::Create("Connector")->AddComponent<::Connector>();

  Engine::GameObject* services = Engine::GameObject::Create(kServicesObject);
  services->AddComponent<KeepAcrossScenes>();
  services->AddComponent<BehaviourManager>();
  auto* transport = services->AddComponent<Haldor::LiteNetNetworking::LiteNetClient>();
  auto* game = services->AddComponent<Haldor::Network::Client::LiteNetGameClient>();
  game->client = transport;
  game->_liteNetClientConfig = MakeLinkConfig();
  services->AddComponent<NetworkController>();
  services->AddComponent<MicrophoneSmartphoneManager>();
  // The capture runs at the rate of the console the phone is paired with.
  MicrophoneSmartphoneManager::SetSystemRateProvider([] {
    auto* console = NetworkController::PairedConsole();
    return console ? console->SystemRate() : 48000;
  });

  // The interface sounds, each played on a clone of the template source.
  Engine::GameObject* sounds = Engine::GameObject::Create("AudioManager", services->transform());
  Engine::GameObject* model = Engine::GameObject::Create("SourceTemplate", sounds->transform());
  auto* source = model->AddComponent<Engine::AudioSource>();
  auto* audio = sounds->AddComponent<AudioManager>();
  audio->SourceFiles = Devices::LoadAudioClips(Devices::SoundsFolder());
  audio->AudioSourceTemplate = source;
}

// The splash's look: the app's name and what it does in the middle, the version at the bottom.
void BuildLook() {
  Ui::ScreenParts screen = Ui::Screen("SplashCanvas");
  RectTransform* middle = Ui::Column("Brand", screen.root);
  middle->sizeDelta({Theme::kContentWidth, 720});
  middle->gameObject()->GetComponent<Engine::VerticalLayoutGroup>()->childAlignment(Engine::TextAnchor::MiddleCenter);
  // The microphone in a soft accent disc.
  RectTransform* badge = Ui::Centred("Badge", middle, {240, 240});
  Ui::PreferredSize(badge, 240, 240);
  auto* disc = badge->gameObject()->AddComponent<Engine::Image>();
  disc->sprite(Theme::DiscSprite());
  disc->color(Theme::kAccent);
  disc->preserveAspect(true);  // a circle, whatever width the column gives the badge
  disc->raycastTarget(false);
  Ui::Icon(badge, "Microphone", Theme::kIconMicOn, 144);
  Ui::Spacer(middle, Theme::kTargetGap);
  Ui::TermText(middle, "AppName", "SPLASH_APP_NAME", Theme::kTitleText);
  Ui::Caption(middle, "SPLASH_TAGLINE", "Tagline");
  // The version is a number, the same in every language.
  RectTransform* bottom =
      Ui::InColumn(Ui::AtBottom("VersionBar", screen.root, Theme::kMargin * 2,
                                Theme::kCaptionText.LinesHeight(1) + Theme::kTargetGap / 2, Theme::kMargin));
  Engine::Text* version =
      Ui::PlainText(bottom, "Version", "v" + std::string(Engine::BuildInfo::Version()), Theme::kCaptionText);
  Ui::Stretch(version->rectTransform());
}

}  // namespace

LiteNetClientConfig* ConsoleLinkConfig() { return Engine::Assets::Find<LiteNetClientConfig>(kConsoleLinkConfig); }

void ConnectInGameCommandHandlers() {
  CommandConnections& connections = Connections();
  connections.micOn =
      Engine::Subscription<>(NetworkController::OnMicrophoneOnReceived, [] { InGameController::StartRecording(); });
  connections.micOff =
      Engine::Subscription<>(NetworkController::OnMicrophoneOffReceived, [] { InGameController::StopRecording(); });
  connections.assign = Engine::Subscription<const std::string&, const Haldor::Network::Client::Color&>(
      NetworkController::OnAssignMessage,
      [](const std::string& p_label, const Haldor::Network::Client::Color& p_color) {
        InGameController::OnAssignMessage(p_label, Engine::Color{p_color.r, p_color.g, p_color.b, p_color.a});
      });
}

void DisconnectInGameCommandHandlers() {
  CommandConnections& connections = Connections();
  connections.micOn.Reset();
  connections.micOff.Reset();
  connections.assign.Reset();
}

void BuildSplashScene(Engine::Scene& p_scene) {
  (void)p_scene;
  // The scene controller keeps itself.
  Engine::GameObject::Create("ScenesController")->AddComponent<ScenesController>();
  BuildServices();
  FadeOverlay::Create();
  BuildLook();
  auto* splash = Engine::GameObject::Create("SplashController")->AddComponent<SplashController>();
  splash->ConnectCommandHandlers = ConnectInGameCommandHandlers;
  // The error manager and the first scene's error popups (scenes/ErrorPopups.cpp).
  BuildErrorPopups();
}

}  // namespace Scenes
