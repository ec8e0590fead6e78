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
  // p_count datagrams of p_sizes[i] bytes from p_data + i * p_stride in sendmmsg calls (at most
  // kBatchMax).
  void SendBatch(const std::uint8_t* p_data, const std::size_t* p_sizes, unsigned p_count,
                 std::size_t p_stride = 0) const;
  // Up to p_count datagrams into p_buffers (p_capacity bytes each) in one recvmmsg call, waiting
  // for the first; how many arrived.
  int ReceiveBatch(std::uint8_t* p_buffers, std::size_t p_capacity, unsigned p_count) const;

  static constexpr unsigned kBatchMax = 64;

  int sender = -1;
  int receiver = -1;
  sockaddr_in target{};
};

}  // namespace Bench
