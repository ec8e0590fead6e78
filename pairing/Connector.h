// The base of the pairing clients: the service's URLs, the ping, the component whose frame loop
// runs the requests, and the encrypted list of stored pairing answers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pairing/IPersister.h"
#include "pairing/WebRequests.h"
#include "platform/engine/Object.h"
#include "platform/json/Json.h"

namespace Engine {
class Behaviour;
}

namespace Haldor::Companion {

class Connector {
 public:
  // A list written and read as one JSON object: {"Items":[...]}.
  template <class T>
  struct WrappingClass {
    std::vector<T> Items;
    Json::Value ToJson() const;
    static WrappingClass FromJson(const Json::Value& p_json);
  };

  explicit Connector(Engine::Behaviour* p_holder);
  virtual ~Connector() = default;
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  // The component whose routines run the requests; nullptr once it is destroyed.
  Engine::Behaviour* Behaviour() const;

  virtual void UpdateURLS();
  std::string GetServerEndpoint() const;
  const std::string& PingURL() const { return m_pingURL; }
  void Ping(PingCallback p_callback);
  // True once this client has sent the service a request of its own (not a ping).
  bool ServiceUsed() const { return serviceUsed_; }
  // The failure text of this client's last request that failed (the transport's description,
  // "SSL certificate problem: ...", or the HTTP status), for a caller that explains it to the
  // user; empty until one fails. May carry the server's reason phrase: print it escaped.
  const std::string& LastFailure() const { return lastFailure_; }
  void LastFailure(std::string p_failure) { lastFailure_ = std::move(p_failure); }
  // The last failure got no answer from the service at all (no HTTP status: unreachable, TLS
  // refused, timed out), as opposed to an answer that was an error.
  bool LastFailureGotNoAnswer() const;

  virtual void RegisterPersister(std::shared_ptr<IPersister> p_persister);
  virtual void UnregisterPersister();
  const std::shared_ptr<IPersister>& PairingLocalPersister() const { return pairingLocalPersister_; }

  // --- the stored list; nothing here throws: failures are logged ---
  virtual void DeletePersistedData();
  virtual bool PersistedPairingInfosExist();
  template <class T>
  std::vector<T> GetPersistedPairingInfos();
  // Makes p_obj the only stored item.
  template <class T>
  void LocalPersist(const T& p_obj) {
    LocalPersistItem(&p_obj);
  }
  template <class T>
  void LocalPersist(const std::optional<T>& p_obj) {
    LocalPersistItem(p_obj ? &*p_obj : static_cast<const T*>(nullptr));
  }
  // Appends p_obj unless an equal item is stored.
  template <class T>
  void AddToLocalPersistance(const T& p_obj) {
    AddItem(&p_obj);
  }
  template <class T>
  void AddToLocalPersistance(const std::optional<T>& p_obj) {
    AddItem(p_obj ? &*p_obj : static_cast<const T*>(nullptr));
  }
  // Removes the first stored item equal to p_obj and saves the list in every case.
  template <class T>
  void DeletePersistedData(const T& p_obj);
  template <class T>
  void SavePersistedList(const std::vector<T>& p_items);
  template <class T>
  std::vector<T> GetAlreadyPersistedItems();

 protected:
  std::string m_pingURL;
  Engine::Ref<Engine::Behaviour> m_coroutineHolder;
  bool serviceUsed_ = false;
  std::string lastFailure_;

 private:
  template <class T>
  void LocalPersistItem(const T* p_obj);
  template <class T>
  void AddItem(const T* p_obj);
  // The stored JSON text, decrypted; empty when nothing is stored. Throws on failure.
  std::string ReadStoredJson();
  // Encrypts and persists the JSON text (no-op without a persister). Throws on failure.
  void WriteStoredJson(const std::string& p_json);
  static void LogLine(const char* p_line);
  static void LogFailure(const std::exception& p_error);

  std::shared_ptr<IPersister> pairingLocalPersister_;
  std::shared_ptr<WebRequestBase::FailureLog> pingLog_ = std::make_shared<WebRequestBase::FailureLog>();
};

// ---------------------------------------------------------------------------------------------

template <class T>
Json::Value Connector::WrappingClass<T>::ToJson() const {
  Json::Value items = Json::Value::Array();
  for (const T& item : Items) items.Push(item.ToJson());
  Json::Value json = Json::Value::Object();
  json.SetValue("Items", std::move(items));
  return json;
}

template <class T>
Connector::WrappingClass<T> Connector::WrappingClass<T>::FromJson(const Json::Value& p_json) {
  if (!p_json.IsObject()) throw Json::Error("the stored list is not a JSON object");
  WrappingClass wrapping;
  const Json::Value items = p_json.Get("Items");
  if (items.IsNull()) return wrapping;
  if (!items.IsArray()) throw Json::Error("field \"Items\" should be an array");
  for (std::size_t i = 0; i < items.Size(); ++i) {
    const Json::Value item = items.At(i);
    if (!item.IsNull()) wrapping.Items.push_back(T::FromJson(item));
  }
  return wrapping;
}

template <class T>
std::vector<T> Connector::GetPersistedPairingInfos() {
  LogLine("[Connector].GetPersistedPairingInfos");
  try {
    const std::string json = ReadStoredJson();
    if (json.empty()) return {};
    std::vector<T> items = WrappingClass<T>::FromJson(Json::Value::Parse(json)).Items;
    for (T& item : items) item.Decode();
    return items;
  } catch (const std::exception& e) {
    LogFailure(e);
    return {};
  }
}

template <class T>
void Connector::LocalPersistItem(const T* p_obj) {
  LogLine("[Connector].LocalPersist (One)");
  if (!p_obj || !pairingLocalPersister_) return;
  try {
    std::vector<T> items = GetAlreadyPersistedItems<T>();
    items.clear();  // one item afterwards, even when the old value could not be read
    items.push_back(*p_obj);
    SavePersistedList(items);
  } catch (const std::exception& e) {
    LogFailure(e);
  }
}

template <class T>
void Connector::AddItem(const T* p_obj) {
  LogLine("[Connector].AddToLocalPersistance (One)");
  if (!p_obj || !pairingLocalPersister_) return;
  try {
    std::vector<T> items = GetAlreadyPersistedItems<T>();
    for (const T& item : items) {
      if (item == *p_obj) return;
    }
    items.push_back(*p_obj);
    SavePersistedList(items);
  } catch (const std::exception& e) {
    LogFailure(e);
  }
}

template <class T>
void Connector::DeletePersistedData(const T& p_obj) {
  LogLine("[Connector].DeletePersistedData (One)");
  try {
    std::vector<T> items = GetPersistedPairingInfos<T>();
    for (auto it = items.begin(); it != items.end(); ++it) {
      if (*it == p_obj) {
        items.erase(it);
        break;
      }
    }
    SavePersistedList(items);
  } catch (const std::exception& e) {
    LogFailure(e);
  }
}

template <class T>
void Connector::SavePersistedList(const std::vector<T>& p_items) {
  LogLine("[Connector].SavePersistedList");
  try {
    WriteStoredJson(WrappingClass<T>{p_items}.ToJson().Dump());
  } catch (const std::exception& e) {
    LogFailure(e);
  }
}

template <class T>
std::vector<T> Connector::GetAlreadyPersistedItems() {
  if (PersistedPairingInfosExist()) return GetPersistedPairingInfos<T>();
  return {};
}

}  // namespace Haldor::Companion
