// Two plain UDP sockets on loopback, one sending to the other: the ceiling under the library.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

namespace Bench {

struct RawPair {
  RawPair();
  ~RawPair();
  RawPair(const RawPair&) = delete;
  RawPair& operator=(const RawPair&) = delete;
  void Send(const std::uint8_t* p_data, std::size_t p_size) const;
  // One datagram into p_buffer; its size.
  long Receive(std::uint8_t* p_buffer, std::size_t p_capacity) const;

  int sender = -1;
  int receiver = -1;
  sockaddr_in target{};
};

}  // namespace Bench
