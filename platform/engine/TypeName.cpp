/*
 * Turns the compiler's type names into readable ones. DemangledName does the decoding, and the
 * other two functions reshape its result.
 */
#include "platform/engine/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string DemangledName(const std::type_info& p_type) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, so std::free and not delete must release it.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(p_type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(p_type.name());
}

std::string FullTypeName(const std::type_info& p_type) {
  const std::string name = DemangledName(p_type);
  std::string dotted;
  dotted.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      dotted += '.';
      // Skips the second colon, so "A::B" becomes "A.B"; a single colon is copied as it is.
      ++i;
    } else {
      dotted += name[i];
    }
  }
  return dotted;
}

std::string ShortTypeName(const std::type_info& p_type) {
  const std::string name = DemangledName(p_type);
  const std::size_t cut = name.rfind("::");
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace Engine
