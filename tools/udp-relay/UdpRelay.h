// A loopback UDP relay for tests of the link under faults: it stands between phones and a
// console, forwarding each phone's datagrams from a socket of its own (so the console sees one
// endpoint per phone) and the console's answers back, and on the way drops, duplicates, holds
// back (reorders) and delays them. Every knob is seeded, so a run's faults repeat.
//
// It does no work of its own: Poll() forwards what has arrived and what is due without blocking
// (tests call it every frame); Wait() sleeps until there is something to do (the command).
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Outcome.h"

namespace UdpRelay {

struct RelayOptions {
  int listenPort = 0;                    // where phones send; 0 picks a free port
  std::string targetHost = "127.0.0.1";  // the console (IPv4, numeric)
  int targetPort = 0;
  double loss = 0;       // share of datagrams dropped, each direction (0..1)
  double duplicate = 0;  // share sent twice
  double reorder = 0;    // share held back by reorderMs, so later ones overtake them
  double reorderMs = 30;
  double delayMs = 0;   // fixed delay of every datagram
  double jitterMs = 0;  // plus a uniform random delay up to this
  std::uint64_t seed = 1;
};

// What the relay did, both directions together.
struct RelayCounters {
  std::uint64_t received = 0;
  std::uint64_t forwarded = 0;
  std::uint64_t dropped = 0;  // by the loss knob or while silent
  std::uint64_t duplicated = 0;
  std::uint64_t reordered = 0;
};

// One line naming the knobs, for logs and reports.
std::string Describe(const RelayOptions& p_options);

class Relay {
 public:
  explicit Relay(RelayOptions p_options);
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Binds the phone-side socket on 127.0.0.1. False with a reason for a bad option or port.
  Engine::Outcome Start();
  int Port() const { return port_; }

  // Forwards what has arrived on either side and sends what is due. Never blocks.
  void Poll();
  // Sleeps until a datagram arrives or one is due, at most p_maxMs, then polls.
  void Wait(int p_maxMs);

  // A silent relay forwards nothing, in either direction, until it speaks again.
  void Silent(bool p_silent) { silent_ = p_silent; }
  bool IsSilent() const { return silent_; }
  RelayCounters Counters() const { return counters_; }
  // Phones seen so far (one upstream socket each).
  std::size_t Phones() const { return links_.size(); }

 private:
  using Clock = std::chrono::steady_clock;
  struct Link;
  struct Pending {
    int socket;  // the socket to send from
    sockaddr_in to;
    std::vector<std::uint8_t> bytes;
  };

  void Drain(int p_socket, Link* p_from);
  void Schedule(int p_socket, const sockaddr_in& p_to, const std::uint8_t* p_data, std::size_t p_size);
  void SendDue();
  Link* LinkFor(const sockaddr_in& p_phone);
  bool Chance(double p_share);

  RelayOptions options_;
  sockaddr_in target_{};
  int socket_ = -1;  // phone side
  int port_ = 0;
  std::vector<std::unique_ptr<Link>> links_;
  std::multimap<Clock::time_point, Pending> pending_;
  std::mt19937_64 random_;
  bool silent_ = false;
  RelayCounters counters_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace UdpRelay
