/*
 * Tests whether a TCP connection can be opened to a host, without sending anything over it.
 * AcceptsConnections splits the text into host and port, resolves the name and hands its addresses
 * to Connects one by one until one accepts. The timeout applies to each address, so three silent
 * ones at 500 ms take about 1.5 s.
 */
#include "cli/ServiceProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace Cli {
namespace {

bool Connects(const addrinfo& p_address, int p_timeoutMs) {
  // Non-blocking, so that connect returns at once and poll can bound the wait.
  const int fd = ::socket(p_address.ai_family, p_address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool connected = ::connect(fd, p_address.ai_addr, p_address.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS) {
    pollfd wait{fd, POLLOUT, 0};
    if (::poll(&wait, 1, p_timeoutMs) == 1) {
      int error = 0;
      socklen_t size = sizeof error;
      // A refused connection also wakes poll, so only SO_ERROR tells success from failure.
      connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
  }
  ::close(fd);
  return connected;
}

}  // namespace

bool AcceptsConnections(const std::string& p_hostPort, int p_timeoutMs) {
  std::string host = p_hostPort;
  std::string port = "443";
  // "[::1]:8443", "127.0.0.1:8443", "name"
  if (!host.empty() && host.front() == '[') {
    // For "[::1]:8443" the bracket closes at 4, so the port starts at 6 and the host is the 3
    // characters from 1, "::1".
    const auto close = host.find(']');
    if (close == std::string::npos) return false;
    if (close + 1 < host.size() && host[close + 1] == ':') port = host.substr(close + 2);
    host = host.substr(1, close - 1);
  } else if (const auto colon = host.rfind(':'); colon != std::string::npos && host.find(':') == colon) {
    // Reached only with a single colon; a bare "::1" has several and stays whole, with port 443.
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return false;
  bool accepted = false;
  for (const addrinfo* address = found; address && !accepted; address = address->ai_next) {
    accepted = Connects(*address, p_timeoutMs);
  }
  ::freeaddrinfo(found);
  return accepted;
}

}  // namespace Cli
