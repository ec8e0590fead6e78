// Where a pairing client keeps its stored text: one key of a durable key-value store.
#pragma once

#include <string>

namespace Haldor::Companion {

class IPersister {
 public:
  virtual ~IPersister() = default;
  virtual const std::string& Key() const = 0;
  // Stores the text under the key; durable when it returns.
  virtual void Persist(const std::string& p_value) = 0;
  virtual bool Exist() = 0;
  // The stored text; empty when nothing is stored.
  virtual std::string Retrieve() = 0;
  virtual void Delete() = 0;
};

}  // namespace Haldor::Companion
