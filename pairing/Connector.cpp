// URLs, ping, persister registration and the stored-list plumbing of the pairing clients.
#include "pairing/Connector.h"

#include "pairing/Constants.h"
#include "pairing/Encryption.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Log.h"

namespace Haldor::Companion {

// Builds the service address, sends pings, and moves the stored list between the persister and the
// header's templates. Those templates reach the store through ReadStoredJson and WriteStoredJson,
// which let exceptions out for their callers to log. Until a persister is registered, store calls
// do nothing or come back empty. The constructor can fill only the ping URL, because a derived
// class's UpdateURLS cannot run before that class is constructed.
Connector::Connector(Engine::Behaviour* p_holder) : m_coroutineHolder(p_holder) { Connector::UpdateURLS(); }

Engine::Behaviour* Connector::Behaviour() const { return m_coroutineHolder.Get(); }

void Connector::UpdateURLS() { m_pingURL = GetServerEndpoint() + std::string(Constants::PING_ENDPOINT); }

std::string Connector::GetServerEndpoint() const {
  return std::string(Constants::ADDRESS_PREFIX) + Constants::SERVER_ADRESS();
}

void Connector::Ping(PingCallback p_callback) {
  // SendAsync locks a weak pointer to the request, so it must be owned by a shared_ptr; otherwise
  // the callback would get a failure at once.
  auto request = std::make_shared<WebPingRequest>(this, m_pingURL, std::move(p_callback));
  request->ShareFailureLog(pingLog_);
  request->SendAsync();
}

bool Connector::LastFailureGotNoAnswer() const {
  // An answer's failure text is "<status> <reason phrase>".
  const bool status = lastFailure_.size() > 3 && lastFailure_[0] >= '1' && lastFailure_[0] <= '5' &&
                      lastFailure_[1] >= '0' && lastFailure_[1] <= '9' && lastFailure_[2] >= '0' &&
                      lastFailure_[2] <= '9' && lastFailure_[3] == ' ';
  // "503 Service Unavailable" passes the status test and gives false; "SSL certificate problem"
  // fails it at the first letter and gives true. With no failure recorded the result is false.
  return !lastFailure_.empty() && !status;
}

void Connector::RegisterPersister(std::shared_ptr<IPersister> p_persister) {
  LogLine("[Connector].RegisterPersister");
  pairingLocalPersister_ = std::move(p_persister);
}

void Connector::UnregisterPersister() {
  LogLine("[Connector].UnregisterPersister");
  pairingLocalPersister_.reset();
}

void Connector::DeletePersistedData() {
  LogLine("[Connector].DeletePersistedData (All)");
  if (!pairingLocalPersister_) return;
  try {
    pairingLocalPersister_->Delete();
  } catch (const std::exception& e) {
    LogFailure(e);
  }
}

bool Connector::PersistedPairingInfosExist() {
  LogLine("[Connector].PersistedPairingInfosExist");
  if (!pairingLocalPersister_) return false;
  try {
    return pairingLocalPersister_->Exist();
  } catch (const std::exception& e) {
    LogFailure(e);
    return false;
  }
}

std::string Connector::ReadStoredJson() {
  if (!pairingLocalPersister_) return {};
  const std::string stored = pairingLocalPersister_->Retrieve();
  // Empty text means nothing is stored, so it skips decryption and GetPersistedPairingInfos
  // returns an empty list.
  if (stored.empty()) return {};
  return Encryption::Decrypt(stored);
}

void Connector::WriteStoredJson(const std::string& p_json) {
  if (!pairingLocalPersister_) return;
  // Encryption finishes before Persist is called, so if it throws, the stored text is untouched.
  pairingLocalPersister_->Persist(Encryption::Encrypt(p_json));
}

void Connector::LogLine(const char* p_line) { Engine::Log::Info(p_line); }

void Connector::LogFailure(const std::exception& p_error) { Engine::Log::Exception(p_error); }

}  // namespace Haldor::Companion
