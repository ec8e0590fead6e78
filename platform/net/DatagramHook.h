// The seam between a manager and its socket, for tests: a hook in one direction takes every
// datagram and hands back what is due, so a test can lose, repeat, reorder or delay traffic on
// real sockets. The simulators themselves live in a test-only library; the app sets no hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/net/NetEndPoint.h"

namespace Net {

class IDatagramHook {
 public:
  using DeliverFunction = std::function<void(const NetEndPoint&, const std::uint8_t*, std::size_t)>;

  virtual ~IDatagramHook() = default;
  // A datagram to (outgoing) or from (incoming) p_endpoint at p_nowUs, steady microseconds.
  virtual void Push(const NetEndPoint& p_endpoint, const std::uint8_t* p_data, std::size_t p_size,
                    std::int64_t p_nowUs) = 0;
  // Hands over, in order, every datagram due at p_nowUs.
  virtual void DeliverDue(std::int64_t p_nowUs, const DeliverFunction& p_deliver) = 0;
};

}  // namespace Net
