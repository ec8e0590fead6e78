// The contract through which the facade drives whichever console client is active, and the
// console a client is paired with.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/LinkTypes.h"
#include "link/TitleStateDescription.h"

// Declared at global scope, where the type lives; inside the namespace below it would name a
// different class. A reference parameter needs no full definition, so users of this header do not
// pull in the audio code.
class AudioData;
namespace Haldor::Companion {
class CompanionConnectResponse;
}

namespace Haldor::Network::Client {

// The strings are returned by value, so a caller's copy stays valid when the console's host
// changes later.
class IConsole {
 public:
  // Virtual, so that deleting a console through this interface runs the implementation's
  // destructor.
  virtual ~IConsole() = default;
  virtual std::string HardwareId() const = 0;
  virtual std::string Id() const = 0;
  virtual std::string Name() const = 0;
  virtual std::string Host() const = 0;
  virtual std::int32_t SystemRate() const = 0;
};

using TitleList = std::vector<std::shared_ptr<ITitleDescription>>;

class INetworkController {
 public:
  virtual ~INetworkController() = default;

  // The event getters return references to the implementation's own events. Handlers must be added
  // and removed through that reference, since a copy of the event would not be the one that is
  // raised.
  virtual Engine::Event<IConsole*>& OnPresenceUpdated() = 0;
  virtual Engine::Event<>& OnDiscoveryCompleted() = 0;
  virtual Engine::Event<const NetworkMsg&>& OnMessageReceived() = 0;
  virtual Engine::Event<const std::string&, const Color&>& OnAssignMessage() = 0;
  virtual Engine::Event<>& OnMicrophoneOffReceived() = 0;
  virtual Engine::Event<>& OnMicrophoneOnReceived() = 0;
  virtual Engine::Event<LinkState>& OnConnectionStateChanged() = 0;
  virtual Engine::Event<const TitleStateDescription&>& OnTitleStateChanged() = 0;
  virtual Engine::Event<float>& OnFloatReceived() = 0;

  virtual LinkState ConnectionState() const = 0;
  // Seconds.
  virtual float Latency() const = 0;
  virtual const TitleStateDescription& CurrentTitle() const = 0;
  // The pointer is borrowed and must not be deleted. LiteNetGameClient returns the address of one
  // of its members, so it is valid only as long as that client lives.
  virtual IConsole* PairedConsole() = 0;

  virtual void Initialize(const TitleList& p_authorizedTitle) = 0;
  virtual void Discover() = 0;
  virtual void ResetDiscovery() = 0;
  virtual void Cancel() = 0;
  virtual void ConnectToConsole(IConsole* p_console) = 0;
  // Nothing is returned, so a caller learns the outcome from the connection state.
  // LiteNetGameClient logs an error and leaves the state as it was when the answer has no result
  // or its keys are unusable.
  virtual void ConnectToConsole(const Haldor::Companion::CompanionConnectResponse& p_response) = 0;
  virtual void Disconnect() = 0;
  virtual void Shutdown() = 0;
  virtual void SendMessage(const NetworkMsg& p_message) = 0;
  virtual void SendMessageImmediately(const NetworkMsg& p_message) = 0;
  // Takes the samples by non-const reference because sending moves the window's start past what
  // was accepted. Whatever stays in the window is offered again by the next call.
  virtual void SendAudioData(AudioData& p_samples) = 0;
};

// What a sealed link needs; the client reads these straight from the pairing answer.
struct SecureConnectionData {
  std::string code;
  std::vector<std::uint8_t> encryptionKey;
  std::vector<std::uint8_t> authenticationKey;
};

}  // namespace Haldor::Network::Client
