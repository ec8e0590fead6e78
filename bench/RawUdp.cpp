/*
 * Sends datagrams between two loopback sockets, with Receive blocking until one arrives.
 */
#include "bench/RawUdp.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Bench {

RawPair::RawPair() {
  sender = socket(AF_INET, SOCK_DGRAM, 0);
  receiver = socket(AF_INET, SOCK_DGRAM, 0);
  // Callers may send a whole batch before reading, so the datagrams must wait in the socket
  // buffer.
  const int buffer = 1 << 20;
  setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  setsockopt(sender, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(receiver, reinterpret_cast<sockaddr*>(&target), sizeof target);
  // Bound with port 0, the receiver gets a port from the system; reading it back into target gives
  // Send its destination.
  socklen_t length = sizeof target;
  getsockname(receiver, reinterpret_cast<sockaddr*>(&target), &length);
}

RawPair::~RawPair() {
  close(sender);
  close(receiver);
}

void RawPair::Send(const std::uint8_t* p_data, std::size_t p_size) const {
  sendto(sender, p_data, p_size, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

long RawPair::Receive(std::uint8_t* p_buffer, std::size_t p_capacity) const {
  return recv(receiver, p_buffer, p_capacity, 0);
}

}  // namespace Bench
