/*
 * Moves datagrams between one phone-side socket and a console-side socket for each phone. Start
 * has to succeed first; until then Poll and Wait return at once. Poll drains the sockets, Schedule
 * decides the fate of each datagram and files its copies in pending_ by due time, and SendDue
 * sends those whose time has come. The fault decisions draw from one seeded generator in order of
 * arrival, so a run repeats only as far as its traffic does.
 */
#include "tools/udp-relay/UdpRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace UdpRelay {

// Held through unique_ptr in links_, so a Link pointer stays valid while the vector grows.
struct Relay::Link {
  sockaddr_in phone{};
  int socket = -1;  // console side, one per phone
};

namespace {

// Above the largest UDP payload IPv4 allows (65507 bytes), so recvfrom never cuts a datagram
// short.
constexpr std::size_t kMaxDatagram = 65536;

// The socket, or why there is none.
Engine::Result<int> OpenSocket(int p_port) {
  // Non-blocking, because Drain reads until recvfrom fails and would otherwise hang on an empty
  // socket.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Engine::Result<int>::Failure(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(p_port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Saved before close, which may overwrite errno.
    const int bindError = errno;
    ::close(fd);
    return Engine::Result<int>::Failure("cannot bind 127.0.0.1:" + std::to_string(p_port) + ": " +
                                        std::strerror(bindError));
  }
  return fd;
}

// Both sides are in network byte order, so they compare without conversion.
bool SameEndpoint(const sockaddr_in& p_a, const sockaddr_in& p_b) {
  return p_a.sin_port == p_b.sin_port && p_a.sin_addr.s_addr == p_b.sin_addr.s_addr;
}

// NaN fails both comparisons and is refused too.
bool IsShare(double p_value) { return p_value >= 0 && p_value <= 1; }

}  // namespace

std::string Describe(const RelayOptions& p_options) {
  std::ostringstream text;
  text << "loss " << p_options.loss * 100 << " %, duplication " << p_options.duplicate * 100 << " %, reordering "
       << p_options.reorder * 100 << " % by " << p_options.reorderMs << " ms, delay " << p_options.delayMs
       << " ms + jitter up to " << p_options.jitterMs << " ms, seed " << p_options.seed;
  return text.str();
}

// The seed is read from options_, since p_options has been moved from; this relies on options_
// being declared before random_.
Relay::Relay(RelayOptions p_options) : options_(std::move(p_options)), random_(options_.seed), buffer_(kMaxDatagram) {}

// Datagrams still in pending_ are discarded, not sent.
Relay::~Relay() {
  for (const auto& link : links_) ::close(link->socket);
  if (socket_ >= 0) ::close(socket_);
}

Engine::Outcome Relay::Start() {
  if (!IsShare(options_.loss) || !IsShare(options_.duplicate) || !IsShare(options_.reorder) || options_.delayMs < 0 ||
      options_.jitterMs < 0 || options_.reorderMs < 0) {
    return Engine::Outcome::Failure("shares must lie in 0..1 and times must not be negative");
  }
  target_.sin_family = AF_INET;
  target_.sin_port = htons(static_cast<std::uint16_t>(options_.targetPort));
  if (options_.targetPort <= 0 || options_.targetPort > 65535 ||
      ::inet_pton(AF_INET, options_.targetHost.c_str(), &target_.sin_addr) != 1) {
    return Engine::Outcome::Failure("the target must be a numeric IPv4 address and a port");
  }
  const Engine::Result<int> opened = OpenSocket(options_.listenPort);
  if (!opened) return opened.outcome();
  socket_ = *opened;
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &length);
  // With listenPort 0 the system picks the port, so the real one is read back from the socket.
  port_ = ntohs(bound.sin_port);
  return {};
}

// A share of 0 returns before drawing, so switching a knob on or off shifts the random numbers
// that later decisions get.
bool Relay::Chance(double p_share) {
  return p_share > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p_share;
}

// Finds the phone by address and port, or opens a socket on a free port for a new one. Null when
// that fails, and Drain then passes over the datagram.
Relay::Link* Relay::LinkFor(const sockaddr_in& p_phone) {
  for (const auto& link : links_) {
    if (SameEndpoint(link->phone, p_phone)) return link.get();
  }
  const Engine::Result<int> opened = OpenSocket(0);
  if (!opened) return nullptr;
  const int fd = *opened;
  auto link = std::make_unique<Link>();
  link->phone = p_phone;
  link->socket = fd;
  links_.push_back(std::move(link));
  return links_.back().get();
}

void Relay::Schedule(int p_socket, const sockaddr_in& p_to, const std::uint8_t* p_data, std::size_t p_size) {
  ++counters_.received;
  // While silent no random number is drawn for loss.
  if (silent_ || Chance(options_.loss)) {
    ++counters_.dropped;
    return;
  }
  const int copies = Chance(options_.duplicate) ? 2 : 1;
  if (copies == 2) ++counters_.duplicated;
  // Each copy draws its own jitter and reordering. With delay 20, a jitter draw of 5 and
  // reordering by 30, one copy is due after 55 ms while the other, not held back, may leave after
  // about 25.
  for (int i = 0; i < copies; ++i) {
    double delayMs = options_.delayMs;
    if (options_.jitterMs > 0) delayMs += std::uniform_real_distribution<double>(0.0, options_.jitterMs)(random_);
    if (Chance(options_.reorder)) {
      delayMs += options_.reorderMs;
      ++counters_.reordered;
    }
    const auto due = Clock::now() + std::chrono::microseconds(static_cast<std::int64_t>(delayMs * 1000));
    // The bytes are copied because the next recvfrom overwrites buffer_. Entries with equal due
    // times keep their order of insertion.
    pending_.emplace(due, Pending{p_socket, p_to, std::vector<std::uint8_t>(p_data, p_data + p_size)});
  }
}

// A null p_from means the phone side, where the sender selects the link; otherwise p_from is the
// link that owns p_socket.
void Relay::Drain(int p_socket, Link* p_from) {
  for (;;) {
    sockaddr_in source{};
    socklen_t length = sizeof source;
    const ssize_t size =
        ::recvfrom(p_socket, buffer_.data(), buffer_.size(), 0, reinterpret_cast<sockaddr*>(&source), &length);
    // A size of 0 is an empty datagram, which is forwarded like the others.
    if (size < 0) return;  // EAGAIN, or an ICMP error of an earlier send: nothing more now
    const auto bytes = static_cast<std::size_t>(size);
    if (p_from) {
      // From the console: back to the phone, from the phone-side socket.
      if (!SameEndpoint(source, target_)) continue;
      Schedule(socket_, p_from->phone, buffer_.data(), bytes);
    } else if (Link* link = LinkFor(source)) {
      Schedule(link->socket, target_, buffer_.data(), bytes);
    }
  }
}

void Relay::SendDue() {
  const auto now = Clock::now();
  while (!pending_.empty() && pending_.begin()->first <= now) {
    const Pending& item = pending_.begin()->second;
    // Tested again here, so datagrams queued before the relay fell silent are dropped when they
    // come due.
    if (!silent_) {
      ::sendto(item.socket, item.bytes.data(), item.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&item.to),
               sizeof item.to);
      ++counters_.forwarded;
    } else {
      ++counters_.dropped;
    }
    pending_.erase(pending_.begin());
  }
}

void Relay::Poll() {
  if (socket_ < 0) return;
  // The phone side goes first, as it may add links; the loop below never does, so its iterators
  // hold. SendDue comes last so that a datagram without delay leaves in the same Poll.
  Drain(socket_, nullptr);
  for (auto& link : links_) Drain(link->socket, link.get());
  SendDue();
}

void Relay::Wait(int p_maxMs) {
  if (socket_ < 0) return;
  int timeoutMs = p_maxMs;
  if (!pending_.empty()) {
    // Rounded up: 0.4 ms cut to 0 would make poll return at once, over and over, until the
    // datagram is due. With p_maxMs 100, 2.3 ms becomes 3, and a due time already past becomes 0.
    const auto untilDue = std::chrono::ceil<std::chrono::milliseconds>(pending_.begin()->first - Clock::now()).count();
    timeoutMs = static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(untilDue, p_maxMs)));
  }
  std::vector<pollfd> fds;
  fds.push_back({socket_, POLLIN, 0});
  for (const auto& link : links_) fds.push_back({link->socket, POLLIN, 0});
  ::poll(fds.data(), fds.size(), timeoutMs);
  Poll();
}

}  // namespace UdpRelay
