/*
 * Moves datagrams between two blocking loopback sockets, either one per system call or many per
 * call. The constructor binds the receiver and keeps its address in target, which both sending
 * paths use, so no connect is needed. The sockets live as long as the object, and the batch calls
 * build their message headers on the stack each time.
 */
#include "bench/RawUdp.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace Bench {

RawPair::RawPair() : sender(socket(AF_INET, SOCK_DGRAM, 0)), receiver(socket(AF_INET, SOCK_DGRAM, 0)) {
  // Asks for 1 MiB on each side, since a benchmark may queue a whole batch before it reads; the
  // kernel may grant less.
  const int buffer = 1 << 20;
  setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  setsockopt(sender, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  (void)bind(receiver, reinterpret_cast<sockaddr*>(&target), sizeof target);  // a failure shows in the sends
  // The port was left at zero, so bind picks a free one; reading the address back puts that port
  // into target, without which sends would have no destination.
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

// Blocks until a datagram arrives. One longer than p_capacity is cut to fit and the rest is lost;
// an error gives a negative result.
long RawPair::Receive(std::uint8_t* p_buffer, std::size_t p_capacity) const {
  return recv(receiver, p_buffer, p_capacity, 0);
}

void RawPair::SendBatch(const std::uint8_t* p_data, const std::size_t* p_sizes, unsigned p_count,
                        std::size_t p_stride) const {
  // The arrays below have kBatchMax entries, so a larger count is cut to 64 and the rest is not
  // sent.
  p_count = std::min(p_count, kBatchMax);
  iovec parts[kBatchMax];
  mmsghdr messages[kBatchMax] = {};
  for (unsigned i = 0; i < p_count; ++i) {
    // NOLINTBEGIN(cppcoreguidelines-pro-type-const-cast): sendmmsg only reads what the message points at
    parts[i] = {const_cast<std::uint8_t*>(p_data + i * p_stride), p_sizes[i]};
    messages[i].msg_hdr.msg_name = const_cast<sockaddr_in*>(&target);
    // NOLINTEND(cppcoreguidelines-pro-type-const-cast)
    messages[i].msg_hdr.msg_namelen = sizeof target;
    messages[i].msg_hdr.msg_iov = &parts[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  // sendmmsg may take only part of the batch: if it accepts 30 of 48, the next call starts at
  // message 30 with 18 left. An error ends the loop with the rest unsent.
  for (unsigned sent = 0; sent < p_count;) {
    const int now = sendmmsg(sender, messages + sent, p_count - sent, 0);
    if (now <= 0) return;
    sent += static_cast<unsigned>(now);
  }
}

int RawPair::ReceiveBatch(std::uint8_t* p_buffers, std::size_t p_capacity, unsigned p_count) const {
  p_count = std::min(p_count, kBatchMax);
  iovec parts[kBatchMax];
  mmsghdr messages[kBatchMax] = {};
  for (unsigned i = 0; i < p_count; ++i) {
    // Slot i starts at i * p_capacity, so p_buffers needs room for p_count full slots even when
    // the datagrams are shorter.
    parts[i] = {p_buffers + i * p_capacity, p_capacity};
    messages[i].msg_hdr.msg_iov = &parts[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  // MSG_WAITFORONE blocks for the first datagram only and then takes what is already queued, so
  // callers must loop to collect a full batch. An error gives -1.
  return recvmmsg(receiver, messages, p_count, MSG_WAITFORONE, nullptr);
}

}  // namespace Bench
