// The two request controls: one admits a single connection code, one caps connected clients.
// They are data assets, so configuration assets can list them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/DataAsset.h"
#include "transport/IRequestControl.h"

namespace Haldor::LiteNetNetworking {

class BaseRequestControl : public Engine::DataAsset, public IRequestControl {};

class AuthorizedCodeRequestControl final : public BaseRequestControl {
 public:
  AuthorizedCodeRequestControl() = default;
  explicit AuthorizedCodeRequestControl(std::string p_code) : _code(std::move(p_code)) {}
  // The code stays out of the text: it is a secret of the pairing.
  std::string ToString() const override { return "[AuthorizedCodeRequestControl] authorize connection code."; }
  bool Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) override;

 private:
  std::string _code;
};

class ClientNumberRequestControl final : public BaseRequestControl {
 public:
  explicit ClientNumberRequestControl(std::int32_t p_maxUserCount) : _maxUserCount(p_maxUserCount) {}
  std::string ToString() const override {
    return "[ClientNumberRequestControl] maximum " + std::to_string(_maxUserCount) + " client(s).";
  }
  // Only connected peers count: neither those still connecting nor the request being decided.
  bool Accept(Net::NetManager& p_manager, Net::ConnectionRequest& p_request) override;

 private:
  std::int32_t _maxUserCount;
};

}  // namespace Haldor::LiteNetNetworking
