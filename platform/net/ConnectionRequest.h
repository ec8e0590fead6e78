// An incoming connection request waiting for the application's decision. The first decision
// stands; later calls do nothing. The request may be kept (shared_from_this) and decided later,
// but a request left undecided for the disconnect time-out is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/net/NetConstants.h"
#include "platform/net/NetDataReader.h"
#include "platform/net/NetDataWriter.h"
#include "platform/net/NetEndPoint.h"

namespace Net {

struct HostLink;
class NetPeer;
class PeerRecord;

class ConnectionRequest : public std::enable_shared_from_this<ConnectionRequest> {
 public:
  ConnectionRequest(NetEndPoint p_endpoint, ConnectionRequestType p_type, std::vector<std::uint8_t> p_data,
                    std::int64_t p_connectTime, std::uint8_t p_connectionNumber, std::weak_ptr<PeerRecord> p_record,
                    std::weak_ptr<HostLink> p_link);

  const NetEndPoint& RemoteEndPoint() const { return endpoint_; }
  ConnectionRequestType Type() const { return type_; }
  // A fresh reader over the connection data, at its start; reading it consumes nothing here.
  NetDataReader Data() const { return {data_.data(), data_.size()}; }
  bool Decided() const;

  // The connected peer, or null when a decision was already made or the request has expired.
  std::shared_ptr<NetPeer> Accept();
  // Accepts when the data starts with a string equal to p_key, else rejects without data.
  std::shared_ptr<NetPeer> AcceptIfKey(std::string_view p_key);
  void Reject() { Reject(nullptr, 0); }
  void Reject(const NetDataWriter& p_data) { Reject(p_data.Data(), p_data.Length()); }
  void Reject(const std::uint8_t* p_data, std::size_t p_size);

 private:
  friend class NetHost;

  const NetEndPoint endpoint_;
  const ConnectionRequestType type_;
  std::vector<std::uint8_t> data_;
  std::int64_t connectTime_;       // T the decision uses
  std::uint8_t connectionNumber_;  // N the decision assigns
  std::weak_ptr<PeerRecord> record_;
  std::weak_ptr<HostLink> link_;
  bool decided_ = false;   // guarded by the link's mutex
  bool replaces_ = false;  // a newer attempt from a connected peer's endpoint: the peer stays until it is accepted
};

}  // namespace Net
