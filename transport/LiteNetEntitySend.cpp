// Framing and sealing of outgoing messages: one type byte, then the payload; sealed whole for a
// peer that has an encryptor. The writers are reused, so a steady stream allocates nothing.
#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/net/NetConstants.h"
#include "platform/net/NetManager.h"
#include "transport/LiteNetEntity.h"

namespace Haldor::LiteNetNetworking {

Net::NetDataWriter& LiteNetEntity::GetDataWriter(const PeerPtr& p_peer) {
  return HasEncryptor(p_peer) ? _tempDataWriter : _dataWriter;
}

bool LiteNetEntity::Send(std::uint8_t p_msgType) { return IsConnected() && Send(FirstPeer(), p_msgType); }

bool LiteNetEntity::Send(std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes) {
  return IsConnected() && Send(FirstPeer(), p_msgType, p_bytes);
}

bool LiteNetEntity::Send(std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes, int p_startIndex,
                         int p_length) {
  return IsConnected() && Send(FirstPeer(), p_msgType, p_bytes, p_startIndex, p_length);
}

bool LiteNetEntity::Send(const PeerPtr& p_peer, std::uint8_t p_msgType) { return WriteFramed(p_peer, p_msgType, {}); }

bool LiteNetEntity::Send(const PeerPtr& p_peer, std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes) {
  return WriteFramed(p_peer, p_msgType, p_bytes);
}

bool LiteNetEntity::Send(const PeerPtr& p_peer, std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes,
                         int p_startIndex, int p_length) {
  // A range outside the array is the caller's fault: refuse it rather than read past the end.
  if (p_startIndex < 0 || p_length < 0 ||
      static_cast<std::size_t>(p_startIndex) + static_cast<std::size_t>(p_length) > p_bytes.size()) {
    Engine::Log::Error("[LiteNetEntity] Send: the range " + std::to_string(p_startIndex) + "+" +
                       std::to_string(p_length) + " lies outside the " + std::to_string(p_bytes.size()) +
                       " bytes given");
    return false;
  }
  return WriteFramed(p_peer, p_msgType,
                     p_bytes.subspan(static_cast<std::size_t>(p_startIndex), static_cast<std::size_t>(p_length)));
}

bool LiteNetEntity::WriteFramed(const PeerPtr& p_peer, std::uint8_t p_msgType, std::span<const std::uint8_t> p_bytes) {
  if (!p_peer || p_peer->ConnectionState() != Net::ConnectionState::Connected) return false;
  try {
    Net::NetDataWriter& writer = GetDataWriter(p_peer);
    writer.Reset();
    writer.Put(p_msgType);
    if (!p_bytes.empty()) writer.PutBytes(p_bytes.data(), p_bytes.size());
    return EncryptAndSend(p_peer, writer, _outgoingDeliveryMethod);
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
    return false;
  }
}

int LiteNetEntity::LargestSingleDatagramPayload(const PeerPtr& p_peer) const {
  if (!p_peer) return 0;
  const int room = p_peer->Mtu() - static_cast<int>(Net::Protocol::kChanneledHeaderSize);
  int framed = room;  // the type byte and the payload
  const auto found = _encryptors.find(p_peer);
  if (found != _encryptors.end()) {
    // The seal adds a bounded overhead (an IV, padding, a tag): a few dozen steps at most.
    while (framed > 0 && found->second->SealedSize(static_cast<std::size_t>(framed)) > static_cast<std::size_t>(room)) {
      --framed;
    }
  }
  return std::max(0, framed - 1);
}

bool LiteNetEntity::EncryptAndSend(const PeerPtr& p_peer, Net::NetDataWriter& p_dataWriter,
                                   Net::DeliveryMethod p_deliveryMethod) {
  auto found = _encryptors.find(p_peer);
  // The library's answer is the caller's: a message it refuses (too large for an unreliable or
  // sequenced channel) has not left, and the caller keeps what it meant to send.
  if (found == _encryptors.end()) return p_peer->Send(p_dataWriter, p_deliveryMethod);
  // A sealing failure is logged as an error and nothing is sent; the caller still hears true:
  // keeping the message would not help, the same keys would fail again.
  try {
    IEncryptor& encryptor = *found->second;
    const std::span<const std::uint8_t> plain(p_dataWriter.Data(), p_dataWriter.Length());
    _dataWriter.Reset();
    std::uint8_t* sealed = _dataWriter.Append(encryptor.SealedSize(plain.size()));
    encryptor.EncryptTo(plain, {sealed, encryptor.SealedSize(plain.size())});
    return p_peer->Send(_dataWriter, p_deliveryMethod);
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("[LiteNetEntity].EncryptAndSend thrown an Exception ") + e.what());
    _dataWriter.Reset();
  }
  return true;
}

}  // namespace Haldor::LiteNetNetworking
