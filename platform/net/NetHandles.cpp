// The application-side handles: NetPeer and ConnectionRequest forward to their host under its lock.
#include <cerrno>

#include "platform/net/ConnectionRequest.h"
#include "platform/net/NetEvents.h"
#include "platform/net/NetHost.h"
#include "platform/net/NetPeer.h"
#include "platform/net/PeerRecord.h"

namespace Net {

// Handles run on the application's thread. The scope sends what the call produced once the lock
// is released; the record is let go before that, so a record purged meanwhile dies under the lock.

bool NetPeer::Send(const std::uint8_t* p_data, std::size_t p_size, Net::DeliveryMethod p_method) {
  // The local shared pointer keeps the mutex alive even if the host is destroyed during the call.
  // It is declared before the scope, so the scope lets go of the mutex first.
  std::shared_ptr<HostLink> link = link_.lock();
  if (!link) return false;
  std::unique_lock<std::mutex> lock(link->mutex);
  std::shared_ptr<PeerRecord> record = record_.lock();
  // The host pointer may only be read under the mutex, because the host's destructor clears it
  // there. A handle that outlived its host or record just reports false.
  if (link->host == nullptr || !record) return false;
  NetHost::Scope scope(*link->host, std::move(lock));
  const bool queued = link->host->SendLocked(*record, p_data, p_size, p_method);
  record.reset();
  return queued;
}

NetStatistics NetPeer::Statistics() const {
  std::shared_ptr<HostLink> link = link_.lock();
  if (!link) return {};
  // A plain lock is enough, as reading counters produces nothing to send. The record pointer is
  // declared after it and so is released while the mutex is still held.
  std::lock_guard<std::mutex> lock(link->mutex);
  std::shared_ptr<PeerRecord> record = record_.lock();
  if (link->host == nullptr || !record) return {};
  return record->Statistics();
}

void NetPeer::Disconnect(const std::uint8_t* p_data, std::size_t p_size) {
  std::shared_ptr<HostLink> link = link_.lock();
  if (!link) return;
  std::unique_lock<std::mutex> lock(link->mutex);
  std::shared_ptr<PeerRecord> record = record_.lock();
  // Disconnecting a peer that is already gone does nothing.
  if (link->host == nullptr || !record) return;
  NetHost::Scope scope(*link->host, std::move(lock));
  link->host->DisconnectLocked(*record, p_data, p_size);
  record.reset();
}

ConnectionRequest::ConnectionRequest(NetEndPoint p_endpoint, ConnectionRequestType p_type,
                                     std::vector<std::uint8_t> p_data, std::int64_t p_connectTime,
                                     std::uint8_t p_connectionNumber, std::weak_ptr<PeerRecord> p_record,
                                     std::weak_ptr<HostLink> p_link)
    : endpoint_(std::move(p_endpoint)),
      type_(p_type),
      data_(std::move(p_data)),
      connectTime_(p_connectTime),
      connectionNumber_(p_connectionNumber),
      record_(std::move(p_record)),
      link_(std::move(p_link)) {}

bool ConnectionRequest::Decided() const {
  std::shared_ptr<HostLink> link = link_.lock();
  // Without a host no answer can be given any more, so the request counts as decided.
  if (!link) return true;
  std::lock_guard<std::mutex> lock(link->mutex);
  return decided_ || link->host == nullptr;
}

std::shared_ptr<NetPeer> ConnectionRequest::Accept() {
  std::shared_ptr<HostLink> link = link_.lock();
  if (!link) return nullptr;
  std::unique_lock<std::mutex> lock(link->mutex);
  if (link->host == nullptr) return nullptr;
  // The scope's destructor transmits what the acceptance queued before the caller gets the peer.
  NetHost::Scope scope(*link->host, std::move(lock));
  return link->host->AcceptLocked(*this);
}

std::shared_ptr<NetPeer> ConnectionRequest::AcceptIfKey(std::string_view p_key) {
  NetDataReader reader = Data();
  std::string key;
  // The key is the first length-prefixed string of the request data; bytes behind it are ignored.
  // Missing or truncated data makes TryGetString return false, which leads to a rejection instead
  // of an exception. The mutex is not held here, because Accept and Reject each lock it
  // themselves.
  if (reader.TryGetString(key) && key == p_key) return Accept();
  Reject();
  return nullptr;
}

void ConnectionRequest::Reject(const std::uint8_t* p_data, std::size_t p_size) {
  std::shared_ptr<HostLink> link = link_.lock();
  if (!link) return;
  std::unique_lock<std::mutex> lock(link->mutex);
  if (link->host == nullptr) return;
  // A size without data turns into a rejection without data.
  if (p_size > 0 && p_data == nullptr) p_size = 0;
  NetHost::Scope scope(*link->host, std::move(lock));
  link->host->RejectLocked(*this, p_data, p_size);
}

const char* SocketErrorName(int p_error) {
  switch (p_error) {
    case 0:
      return "Success";
    case EHOSTUNREACH:
      return "HostUnreachable";
    case ENETUNREACH:
      return "NetworkUnreachable";
    case ECONNREFUSED:
      return "ConnectionRefused";
    case ECONNRESET:
      return "ConnectionReset";
    case EMSGSIZE:
      return "MessageSize";
    case EADDRINUSE:
      return "AddressAlreadyInUse";
    case EADDRNOTAVAIL:
      return "AddressNotAvailable";
    case EACCES:
      return "AccessDenied";
    case EAFNOSUPPORT:
      return "AddressFamilyNotSupported";
    case ETIMEDOUT:
      return "TimedOut";
    case ENOBUFS:
      return "NoBufferSpaceAvailable";
    // Where EWOULDBLOCK has the same value, as on Linux, a case of its own would be a duplicate
    // label.
    case EAGAIN:
      return "WouldBlock";
    case ENETDOWN:
      return "NetworkDown";
    case EINVAL:
      return "InvalidArgument";
    default:
      return "SocketError";
  }
}

}  // namespace Net
