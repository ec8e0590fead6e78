// A phone driven by hand over the transport's real client on loopback: it connects with a code,
// seals its link with the pairing's keys when told to, answers ASSIGN with CALIBRATION_SAVED as
// the phone's game client does, and records every message the console sends.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioData.h"
#include "link/AudioFrame.h"
#include "link/Calibration.h"
#include "link/LiteNetNetMessageAssign.h"
#include "link/LiteNetNetMessageFloat.h"
#include "link/NetworkMessageType.h"
#include "platform/engine/GameObject.h"
#include "transport/AES256AuthEncryptor.h"
#include "transport/LiteNetClient.h"

namespace Testing {

using Haldor::Network::Client::NetworkMessageType;
using Haldor::Network::Client::TypeByte;

struct Keys {
  std::vector<std::uint8_t> enc;
  std::vector<std::uint8_t> auth;
};

// Deterministic keys for code-mode tests.
inline Keys TestKeys() {
  Keys keys{std::vector<std::uint8_t>(32), std::vector<std::uint8_t>(32)};
  for (std::size_t i = 0; i < 32; ++i) {
    keys.enc[i] = static_cast<std::uint8_t>(i * 7 + 1);
    keys.auth[i] = static_cast<std::uint8_t>(i * 13 + 5);
  }
  return keys;
}

// The 16-bit values the frame encoder makes of float samples: ⌊s × 32767⌋.
inline std::vector<std::int16_t> Encoded(const std::vector<float>& p_samples) {
  std::vector<std::int16_t> out;
  out.reserve(p_samples.size());
  for (const float s : p_samples) out.push_back(static_cast<std::int16_t>(std::floor(s * 32767.0f)));
  return out;
}

// p_count samples of a sine of p_hz at 48000 Hz, starting at sample p_first, peak 0.95 (the
// capture's gain leaves a peak above 1/1.1 alone).
inline std::vector<float> Tone(int p_count, double p_hz = 440.0, int p_first = 0) {
  std::vector<float> out(static_cast<std::size_t>(p_count));
  for (int i = 0; i < p_count; ++i) {
    out[static_cast<std::size_t>(i)] =
        static_cast<float>(0.95 * std::sin(2.0 * 3.14159265358979323846 * p_hz * (p_first + i) / 48000.0));
  }
  return out;
}

class TestPhone {
 public:
  TestPhone(Haldor::LiteNetNetworking::LiteNetClientConfig& p_config, std::string p_name, float p_savedCalibration)
      : config_(p_config), savedCalibration_(p_savedCalibration) {
    client = Engine::GameObject::Create(std::move(p_name))->AddComponent<Haldor::LiteNetNetworking::LiteNetClient>();
    client->OnConnectedPeer +=
        [this](const Haldor::LiteNetNetworking::PeerPtr& p_peer, const std::optional<std::string>&) {
          ++connections;
          if (keys_) {
            client->RegisterEncryptorForPeer(
                p_peer, std::make_shared<Haldor::LiteNetNetworking::AES256AuthEncryptor>(keys_->enc, keys_->auth));
          }
        };
    client->OnDisconnectedPeer += [this](const Haldor::LiteNetNetworking::PeerPtr&) { ++disconnections; };
    client->OnReceive +=
        [this](const Haldor::LiteNetNetworking::PeerPtr&, Net::NetDataReader& p_reader) { OnMessage(p_reader); };
  }

  // p_keys: seal the link (what the phone does for an XB1 pairing).
  void Connect(int p_port, const std::string& p_code, std::optional<Keys> p_keys,
               const std::string& p_ip = "127.0.0.1") {
    keys_ = std::move(p_keys);
    client->ConfigureEntity(config_);
    client->Connect(p_ip, p_port, p_code);
  }

  bool Send(NetworkMessageType p_type) { return client->Send(TypeByte(p_type)); }
  bool SendRaw(std::uint8_t p_type, const std::vector<std::uint8_t>& p_payload) {
    return client->Send(p_type, p_payload);
  }

  // Sends the samples as AUDIO_DATA frames of at most 2048 samples, as the game client does.
  int SendAudio(const std::vector<float>& p_samples) {
    AudioData buffer;
    buffer.Capacity(static_cast<int>(p_samples.size()));
    for (int i = 0; i < buffer.Length(); ++i) buffer.Item(i, p_samples[static_cast<std::size_t>(i)]);
    std::vector<std::uint8_t> frame(Haldor::Network::Client::AudioFrame::audioPaquetSize + 2);
    int frames = 0;
    while (buffer.Length() > 0) {
      const int bytes = Haldor::Network::Client::AudioFrame::FillPayload(frame, buffer);
      if (!client->Send(TypeByte(NetworkMessageType::AUDIO_DATA), frame, 0, bytes)) break;
      buffer.Cursor(buffer.Cursor() + (bytes - 2) / AudioData::SampleSize);
      ++frames;
    }
    return frames;
  }

  bool Heard(NetworkMessageType p_type) const {
    for (const auto type : types) {
      if (type == TypeByte(p_type)) return true;
    }
    return false;
  }

  Haldor::LiteNetNetworking::LiteNetClient* client = nullptr;
  int connections = 0;
  int disconnections = 0;
  std::vector<std::uint8_t> types;  // first byte of every message, in arrival order
  std::optional<Haldor::LiteNetNetworking::LiteNetNetMessageAssign> assign;
  std::vector<float> calibrationNew;
  int unreadable = 0;  // messages whose payload did not parse (a sealed message read in clear)

 private:
  void OnMessage(Net::NetDataReader& p_reader) {
    std::uint8_t type = 0;
    if (!p_reader.TryGetByte(type)) return;
    types.push_back(type);
    try {
      if (type == TypeByte(NetworkMessageType::ASSIGN)) {
        Haldor::LiteNetNetworking::LiteNetNetMessageAssign message;
        message.Deserialize(p_reader);
        assign = message;
        if (!message.AssignString.empty()) {
          const auto bytes = Haldor::Network::Client::Calibration::Bytes(savedCalibration_);
          client->Send(TypeByte(NetworkMessageType::CALIBRATION_SAVED),
                       std::span<const std::uint8_t>(bytes.data(), bytes.size()));
        }
      } else if (type == TypeByte(NetworkMessageType::CALIBRATION_NEW)) {
        Haldor::LiteNetNetworking::LiteNetNetMessageFloat message;
        message.Deserialize(p_reader);
        calibrationNew.push_back(message.FloatValue);
      }
    } catch (const std::exception&) {
      ++unreadable;
    }
  }

  Haldor::LiteNetNetworking::LiteNetClientConfig& config_;
  float savedCalibration_;
  std::optional<Keys> keys_;
};

}  // namespace Testing
