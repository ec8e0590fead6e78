// The UDP socket pair of a manager: IPv4, plus IPv6 on the same port where the machine has it.
// Non-blocking; a wake pipe lets another thread interrupt Wait, and a timer set from any thread
// ends it at a due time without waking the waiting thread before then.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/net/NetEndPoint.h"

namespace Net {

class NetSocket {
 public:
  NetSocket() = default;
  ~NetSocket() { Close(); }
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  // Binds to p_port on every interface (0 = ephemeral). Returns 0 or the errno of the failure.
  int Open(int p_port);
  void Close();
  int LocalPort() const { return port_; }
  bool HasIPv6() const { return ipv6_ >= 0; }

  // 0, or the errno of the failed send.
  int SendTo(const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size) const;
  // Several datagrams to one endpoint; p_errors[i] gets 0 or the errno of datagram i.
  void SendMany(const NetEndPoint& p_to, const std::uint8_t* const* p_data, const std::size_t* p_sizes,
                std::size_t p_count, int* p_errors) const;
  static constexpr unsigned kIPv4 = 1;
  static constexpr unsigned kIPv6 = 2;
  static constexpr unsigned kIPv4Error = 4;  // the IPv4 socket holds ICMP errors (ReadErrors)
  static constexpr unsigned kTimer = 8;      // the timer's due time came
  // Blocks until a wake-up, the timer's due time or (with p_sockets) a datagram; returns which
  // sockets have datagrams waiting (kIPv4 | kIPv6), kIPv4Error, and kTimer.
  unsigned Wait(bool p_sockets) const;
  void Wake() const;
  // The timer's due time on the steady clock in microseconds (none: no due time); may be called
  // from any thread. Moving it later does not wake the waiting thread.
  void WakeAt(std::optional<std::int64_t> p_steadyUs);
  // Up to p_max waiting datagrams of that socket, into buffers p_stride bytes apart; returns how
  // many (0 with p_error set when none), each with its full length (cut at p_stride) and sender.
  int ReceiveMany(unsigned p_socket, std::uint8_t* p_buffers, std::size_t p_stride, int p_max, long* p_lengths,
                  NetEndPoint* p_from, int& p_error);
  // One waiting datagram of that socket: its full length (which may exceed p_capacity; the rest
  // is cut), or -1 with p_error set (EAGAIN when nothing is waiting).
  // The ICMP errors queued on the IPv4 socket (it asks for them with IP_RECVERR: an unconnected
  // socket hears of a closed port no other way): at most p_max, each the destination of the
  // datagram that caused it and its errno (ECONNREFUSED for a closed port). Returns how many.
  int ReadErrors(NetEndPoint* p_destinations, int* p_errors, int p_max);
  long Receive(unsigned p_socket, std::uint8_t* p_buffer, std::size_t p_capacity, NetEndPoint& p_from, int& p_error);

 private:
  int ipv4_ = -1;
  int ipv6_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  int timer_ = -1;                       // a timerfd where the system has one
  std::atomic<std::int64_t> dueUs_{-1};  // otherwise the due time Wait turns into its time-out
  int port_ = 0;
  void ToEndPoint(const void* p_address, unsigned p_length, NetEndPoint& p_endpoint);

  // The last sender's address and its endpoint: a stream from one peer converts it once.
  std::array<std::uint8_t, 128> lastAddress_{};
  unsigned lastAddressLength_ = 0;
  NetEndPoint lastEndpoint_;
};

}  // namespace Net
