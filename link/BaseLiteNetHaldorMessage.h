// Base of the link's structured payloads. A message writes and reads only its payload: the
// sender writes the type byte first, the receiver reads it before choosing the message class.
#pragma once

#include "platform/net/NetDataReader.h"
#include "platform/net/NetDataWriter.h"

namespace Haldor::LiteNetNetworking {

class BaseLiteNetHaldorMessage {
 public:
  virtual ~BaseLiteNetHaldorMessage() = default;
  // Appends the payload's fields in their wire order.
  virtual void Serialize(Net::NetDataWriter& p_writer) const = 0;
  // Reads them back in the same order; throws Net::ReadError when the payload is short.
  virtual void Deserialize(Net::NetDataReader& p_reader) = 0;

 protected:
  BaseLiteNetHaldorMessage() = default;
  BaseLiteNetHaldorMessage(const BaseLiteNetHaldorMessage&) = default;
  BaseLiteNetHaldorMessage& operator=(const BaseLiteNetHaldorMessage&) = default;
};

}  // namespace Haldor::LiteNetNetworking
