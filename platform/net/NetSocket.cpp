// POSIX UDP sockets for the manager.
#include "platform/net/NetSocket.h"

#include <arpa/inet.h>
#ifdef __linux__
#include <linux/errqueue.h>
#include <sys/timerfd.h>
#endif
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace Net {

namespace {

// Moves datagrams between NetEndPoint values and a non-blocking IPv4 socket, with an IPv6 socket
// on the same port where one can be had. A receiver sleeps in Wait, which names the sockets, error
// queue or timer that are ready, and then drains them with Receive, ReceiveMany and ReadErrors.
// WakeAt sets when that sleep ends by itself, and Wake ends it from another thread through a pipe.
// The receiving calls share a one-entry address cache without a lock, so they must not run at the
// same time.
constexpr int kBufferBytes = 1 << 20;

void SetNonBlocking(int p_fd) { fcntl(p_fd, F_SETFL, fcntl(p_fd, F_GETFL, 0) | O_NONBLOCK); }

// The buffer sizes are only requests: the system may grant less, and a refusal does not stop Open.
void SetCommonOptions(int p_fd) {
  const int buffer = kBufferBytes;
  setsockopt(p_fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  setsockopt(p_fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  SetNonBlocking(p_fd);
}

// inet_pton takes numeric addresses only, so a host name gives false. The family is set before the
// parse, but p_length only on success.
bool ToSockAddr(const NetEndPoint& p_endpoint, sockaddr_storage& p_address, socklen_t& p_length) {
  std::memset(&p_address, 0, sizeof p_address);
  if (p_endpoint.IsIPv6()) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&p_address);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(p_endpoint.Port()));
    if (inet_pton(AF_INET6, p_endpoint.Address().c_str(), &v6->sin6_addr) != 1) return false;
    p_length = sizeof(sockaddr_in6);
    return true;
  }
  auto* v4 = reinterpret_cast<sockaddr_in*>(&p_address);
  v4->sin_family = AF_INET;
  v4->sin_port = htons(static_cast<std::uint16_t>(p_endpoint.Port()));
  if (inet_pton(AF_INET, p_endpoint.Address().c_str(), &v4->sin_addr) != 1) return false;
  p_length = sizeof(sockaddr_in);
  return true;
}

}  // namespace

// Returns 0 or an errno value. Whatever was open is closed first, even if the port is then
// rejected, and the later failures close what this call had opened. The range check comes before
// the cast to 16 bits, where 65536 would turn into 0 and ask for an ephemeral port.
int NetSocket::Open(int p_port) {
  Close();
  if (p_port < 0 || p_port > 65535) return EINVAL;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return errno;
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  // Both pipe ends must not block: Wait reads until the pipe is empty, and Wake may write to a
  // full one.
  SetNonBlocking(wakeRead_);
  SetNonBlocking(wakeWrite_);
#ifdef __linux__
  // On the steady clock's own clock (CLOCK_MONOTONIC), so due times need no conversion.
  timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
#endif

  ipv4_ = socket(AF_INET, SOCK_DGRAM, 0);
  if (ipv4_ < 0) {
    const int error = errno;
    Close();
    return error;
  }
  SetCommonOptions(ipv4_);
  const int yes = 1;
  // Without this option the system refuses sends to a broadcast address.
  setsockopt(ipv4_, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
  const int ttl = 255;
  setsockopt(ipv4_, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
#ifdef IP_RECVERR
  // Queues ICMP errors together with the destination they concern, which an unconnected socket
  // could not tell otherwise. ReadErrors collects them.
  setsockopt(ipv4_, IPPROTO_IP, IP_RECVERR, &yes, sizeof yes);
#endif
#ifdef IP_MTU_DISCOVER
  // Datagrams go out unfragmented, and one known to be too large fails with EMSGSIZE, so a size
  // that arrives proves the path carries it whole.
  const int dontFragment = IP_PMTUDISC_DO;
  setsockopt(ipv4_, IPPROTO_IP, IP_MTU_DISCOVER, &dontFragment, sizeof dontFragment);
#endif
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_addr.s_addr = htonl(INADDR_ANY);
  v4.sin_port = htons(static_cast<std::uint16_t>(p_port));
  if (bind(ipv4_, reinterpret_cast<sockaddr*>(&v4), sizeof v4) != 0) {
    const int error = errno;
    Close();
    return error;
  }
  // With port 0 the system has picked one; reading it back lets IPv6 bind to the same number.
  socklen_t length = sizeof v4;
  getsockname(ipv4_, reinterpret_cast<sockaddr*>(&v4), &length);
  port_ = ntohs(v4.sin_port);

  // IPv6 is optional: without it the manager runs on IPv4 alone.
  ipv6_ = socket(AF_INET6, SOCK_DGRAM, 0);
  if (ipv6_ >= 0) {
    // Otherwise the IPv6 wildcard address could also cover IPv4 and collide with the socket bound
    // above.
    setsockopt(ipv6_, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
    SetCommonOptions(ipv6_);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_addr = in6addr_any;
    v6.sin6_port = htons(static_cast<std::uint16_t>(port_));
    // A failure here drops IPv6 alone and Open still succeeds; SendTo then answers EAFNOSUPPORT
    // for IPv6 endpoints.
    if (bind(ipv6_, reinterpret_cast<sockaddr*>(&v6), sizeof v6) != 0) {
      close(ipv6_);
      ipv6_ = -1;
    }
  }
  return 0;
}

// Can be repeated, since closed descriptors are marked -1 and skipped.
void NetSocket::Close() {
  for (int* fd : {&ipv4_, &ipv6_, &wakeRead_, &wakeWrite_, &timer_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  port_ = 0;
}

// Returns 0 once the system has taken the datagram, otherwise an errno value. Success says nothing
// about arrival.
int NetSocket::SendTo(const NetEndPoint& p_to, const std::uint8_t* p_data, std::size_t p_size) const {
  sockaddr_storage address{};
  socklen_t length = 0;
  if (!ToSockAddr(p_to, address, length)) return EINVAL;
  const int fd = address.ss_family == AF_INET6 ? ipv6_ : ipv4_;
  if (fd < 0) return EAFNOSUPPORT;
  bool retried = false;
  for (;;) {
    const ssize_t sent = sendto(fd, p_data, p_size, 0, reinterpret_cast<const sockaddr*>(&address), length);
    if (sent >= 0) return 0;
    // A signal interrupted the call before anything was sent.
    if (errno == EINTR) continue;
    // With IP_RECVERR an ICMP error about an earlier datagram (to any peer) fails the next send
    // once: that send is tried again, and only an error that repeats belongs to it.
    if (!retried && (errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH || errno == EMSGSIZE)) {
      retried = true;
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) {
      // The send buffer is full: wait for room briefly rather than lose the datagram.
      pollfd writable{fd, POLLOUT, 0};
      // Each wait lasts at most 5 ms; if no room appears, the caller gets the error and the
      // datagram is not sent.
      if (poll(&writable, 1, 5) > 0) continue;
    }
    return errno;
  }
}

// Sets the one due time, in microseconds of the steady clock, replacing the former one; an empty
// value clears it.
void NetSocket::WakeAt(std::optional<std::int64_t> p_steadyUs) {
  if (timer_ >= 0) {
#ifdef __linux__
    // Left all zero this disarms the timer. The interval stays zero in either case, so the timer
    // fires once per call.
    itimerspec when{};
    if (p_steadyUs) {
      // 0 would disarm the timer: a time already past is the smallest one after the clock's start.
      const std::int64_t at = std::max<std::int64_t>(*p_steadyUs, 1);
      // For example, 2,500,300 µs becomes 2 s and 500,300,000 ns.
      when.it_value.tv_sec = static_cast<time_t>(at / 1'000'000);
      when.it_value.tv_nsec = static_cast<long>(at % 1'000'000) * 1000;
    }
    timerfd_settime(timer_, TFD_TIMER_ABSTIME, &when, nullptr);
#endif
    return;
  }
  // Here -1 means no due time. A later or cleared time does not disturb a wait in progress, which
  // still ends at the former time, so kTimer can be reported before anything is due.
  const std::int64_t previous = dueUs_.exchange(p_steadyUs ? *p_steadyUs : -1);
  if (p_steadyUs && (previous < 0 || *p_steadyUs < previous)) Wake();  // the wait must end sooner
}

// Returns the set of ready sources. Zero means a Wake, an interrupted poll or nothing to wait on,
// so callers must look at their own state again. With p_sockets false, arriving datagrams stay
// queued in the sockets and do not end the wait.
unsigned NetSocket::Wait(bool p_sockets) const {
  pollfd fds[4];
  nfds_t count = 0;
  const int sockets[4] = {p_sockets ? ipv4_ : -1, p_sockets ? ipv6_ : -1, wakeRead_, timer_};
  // Maps the fixed order IPv4, IPv6, pipe, timer to positions in fds, which holds open descriptors
  // only; -1 marks an absent one.
  int slot[4] = {-1, -1, -1, -1};
  for (int i = 0; i < 4; ++i) {
    if (sockets[i] < 0) continue;
    slot[i] = static_cast<int>(count);
    fds[count++] = pollfd{sockets[i], POLLIN, 0};
  }
  if (count == 0) return 0;
  int timeoutMs = -1;
  if (timer_ < 0) {
    // Without a timerfd the due time becomes poll's time-out, in whole milliseconds rounded up.
    const std::int64_t due = dueUs_.load();
    if (due >= 0) {
      const std::int64_t now =
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      // A time 1,200 µs ahead gives (1200 + 999) / 1000 = 2 ms; rounding down would wake too early
      // and poll again at once. A past time gives 0. Waits are cut at 60 s, and that end also
      // reports kTimer.
      timeoutMs = static_cast<int>(std::clamp<std::int64_t>((due - now + 999) / 1000, 0, 60'000));
    }
  }
  const int polled = poll(fds, count, timeoutMs);
  if (polled < 0) return 0;
  unsigned ready = 0;
  if (polled == 0) return timeoutMs >= 0 ? kTimer : 0;
  if (slot[3] >= 0 && fds[slot[3]].revents != 0) {
    // The read clears the expiry; left unread, it would make every later poll return immediately.
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t got = read(timer_, &expirations, sizeof expirations);
    ready |= kTimer;
  }
  if (slot[2] >= 0 && fds[slot[2]].revents != 0) {
    std::uint8_t drain[64];
    // Empties the pipe, so several Wake calls before this point end one wait, not several.
    while (read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
  // Errors count as readable: the receive call then reports them.
  if (slot[0] >= 0 && fds[slot[0]].revents != 0) ready |= kIPv4;
  // Set in addition to kIPv4, to tell the caller that the error queue may hold something for
  // ReadErrors.
  if (slot[0] >= 0 && (fds[slot[0]].revents & POLLERR) != 0) ready |= kIPv4Error;
  if (slot[1] >= 0 && fds[slot[1]].revents != 0) ready |= kIPv6;
  return ready;
}

// Sends p_count datagrams to one endpoint in order, and p_errors receives a SendTo-style result
// for each. On Linux, batches save system calls; a single datagram, a bad address or a missing
// socket takes the plain loop at the end, which yields the matching error.
void NetSocket::SendMany(const NetEndPoint& p_to, const std::uint8_t* const* p_data, const std::size_t* p_sizes,
                         std::size_t p_count, int* p_errors) const {
#ifdef __linux__
  sockaddr_storage address{};
  socklen_t length = 0;
  const bool valid = ToSockAddr(p_to, address, length);
  const int fd = address.ss_family == AF_INET6 ? ipv6_ : ipv4_;
  if (valid && fd >= 0 && p_count > 1) {
    constexpr std::size_t kBatch = 64;
    std::size_t done = 0;
    while (done < p_count) {
      mmsghdr messages[kBatch];
      iovec parts[kBatch];
      // 150 datagrams go as 64, 64 and 22.
      const std::size_t count = std::min(kBatch, p_count - done);
      for (std::size_t i = 0; i < count; ++i) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): sendmmsg only reads what iov_base points at
        parts[i] = iovec{const_cast<std::uint8_t*>(p_data[done + i]), p_sizes[done + i]};
        messages[i] = mmsghdr{};
        messages[i].msg_hdr.msg_name = &address;
        messages[i].msg_hdr.msg_namelen = length;
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
      }
      // An error after the first datagram shows only as a short count. If 40 of 64 went out, the
      // next round starts at the 41st, and a failure there comes back as -1.
      const int sent = sendmmsg(fd, messages, static_cast<unsigned>(count), 0);
      if (sent <= 0) {
        // The first datagram failed (or the buffer is full): that one goes the slow way.
        p_errors[done] = SendTo(p_to, p_data[done], p_sizes[done]);
        ++done;
        continue;
      }
      for (int i = 0; i < sent; ++i) p_errors[done + static_cast<std::size_t>(i)] = 0;
      done += static_cast<std::size_t>(sent);
    }
    return;
  }
#endif
  for (std::size_t i = 0; i < p_count; ++i) p_errors[i] = SendTo(p_to, p_data[i], p_sizes[i]);
}

// Does nothing while closed. The result can be ignored: a full pipe already holds bytes that will
// end the wait.
void NetSocket::Wake() const {
  if (wakeWrite_ < 0) return;
  const std::uint8_t byte = 1;
  [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

// Fills both arrays with up to p_max ICMP errors and returns how many; further ones stay queued
// for the next call. It covers the IPv4 socket only, and elsewhere than on Linux it returns 0.
int NetSocket::ReadErrors(NetEndPoint* p_destinations, int* p_errors, int p_max) {
  int count = 0;
#if defined(__linux__) && defined(IP_RECVERR)
  while (ipv4_ >= 0 && count < p_max) {
    sockaddr_storage destination{};
    // Receives the start of the datagram that caused the error. It is not used, so cutting it at
    // 64 bytes loses nothing.
    std::uint8_t original[64];
    iovec part{original, sizeof original};
    alignas(cmsghdr) std::uint8_t control[512];
    msghdr message{};
    message.msg_name = &destination;
    message.msg_namelen = sizeof destination;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // From the error queue, msg_name is where the failed datagram was going, not who reported the
    // failure.
    if (recvmsg(ipv4_, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_RECVERR) continue;
      sock_extended_err error{};
      std::memcpy(&error, CMSG_DATA(header), sizeof error);
      // Errors raised on this machine, such as EMSGSIZE for an oversized datagram, have another
      // origin and are passed over.
      if (error.ee_origin != SO_EE_ORIGIN_ICMP || destination.ss_family != AF_INET) continue;
      ToEndPoint(&destination, message.msg_namelen, p_destinations[count]);
      p_errors[count++] = static_cast<int>(error.ee_errno);
      break;
    }
  }
#else
  (void)p_destinations;
  (void)p_errors;
  (void)p_max;
#endif
  return count;
}

// Returns the datagram's length, where 0 is a valid empty datagram, or -1 with p_error set. EAGAIN
// means nothing is waiting or that socket is not open.
long NetSocket::Receive(unsigned p_which, std::uint8_t* p_buffer, std::size_t p_capacity, NetEndPoint& p_from,
                        int& p_error) {
  const int fd = p_which == kIPv6 ? ipv6_ : ipv4_;
  if (fd < 0) {
    p_error = EAGAIN;
    return -1;
  }
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // With MSG_TRUNC the result is the full length even when the buffer was too small, so a value
  // above p_capacity means the data was cut.
  const ssize_t received =
      recvfrom(fd, p_buffer, p_capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&address), &length);
  if (received < 0) {
    p_error = errno == EWOULDBLOCK ? EAGAIN : errno;
    return -1;
  }
  ToEndPoint(&address, length, p_from);
  return static_cast<long>(received);
}

}  // namespace Net

namespace Net {

// Converts a socket address, remembering the last one: a run of datagrams from one sender is
// matched by its raw bytes and skips the text conversion.
void NetSocket::ToEndPoint(const void* p_address, unsigned p_length, NetEndPoint& p_endpoint) {
  // Keeps the comparison and both copies within the cache array.
  if (p_length > lastAddress_.size()) p_length = static_cast<unsigned>(lastAddress_.size());
  if (p_length == lastAddressLength_ && std::memcmp(p_address, lastAddress_.data(), p_length) == 0) {
    p_endpoint = lastEndpoint_;
    return;
  }
  sockaddr_storage address{};
  std::memcpy(&address, p_address, p_length);
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    p_endpoint = NetEndPoint(text, ntohs(v6->sin6_port));
  } else {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    p_endpoint = NetEndPoint(text, ntohs(v4->sin_port));
  }
  std::memcpy(lastAddress_.data(), &address, p_length);
  lastAddressLength_ = p_length;
  lastEndpoint_ = p_endpoint;
}

// Reads several datagrams, number i going to p_buffers + i * p_stride, and returns how many. At
// most 32 come per call on Linux, whatever p_max is, so a full drain repeats the call until it
// returns 0. As in Receive, a length above p_stride means cut data.
int NetSocket::ReceiveMany(unsigned p_which, std::uint8_t* p_buffers, std::size_t p_stride, int p_max, long* p_lengths,
                           NetEndPoint* p_from, int& p_error) {
#ifdef __linux__
  const int fd = p_which == kIPv6 ? ipv6_ : ipv4_;
  if (fd < 0) {
    p_error = EAGAIN;
    return 0;
  }
  constexpr int kBatch = 32;
  const int count = std::min(p_max, kBatch);
  mmsghdr messages[kBatch];
  iovec parts[kBatch];
  sockaddr_storage addresses[kBatch];
  for (int i = 0; i < count; ++i) {
    parts[i] = iovec{p_buffers + static_cast<std::size_t>(i) * p_stride, p_stride};
    messages[i] = mmsghdr{};
    messages[i].msg_hdr.msg_name = &addresses[i];
    messages[i].msg_hdr.msg_namelen = sizeof addresses[i];
    messages[i].msg_hdr.msg_iov = &parts[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  const int received = recvmmsg(fd, messages, static_cast<unsigned>(count), MSG_DONTWAIT | MSG_TRUNC, nullptr);
  if (received <= 0) {
    // A result of 0 leaves errno unset, so it is reported as nothing waiting.
    p_error = received < 0 ? (errno == EWOULDBLOCK ? EAGAIN : errno) : EAGAIN;
    return 0;
  }
  for (int i = 0; i < received; ++i) {
    // MSG_TRUNC in the flags makes msg_len the datagram's full length, as with recvfrom.
    p_lengths[i] = static_cast<long>(messages[i].msg_len);
    ToEndPoint(&addresses[i], messages[i].msg_hdr.msg_namelen, p_from[i]);
  }
  return received;
#else
  int received = 0;
  while (received < p_max) {
    const long length = Receive(p_which, p_buffers + static_cast<std::size_t>(received) * p_stride, p_stride,
                                p_from[received], p_error);
    // The failure that ends the loop sets p_error even when datagrams were read before it, so the
    // returned count must be looked at first.
    if (length < 0) break;
    p_lengths[received++] = length;
  }
  return received;
#endif
}

}  // namespace Net
