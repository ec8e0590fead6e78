// Readable names of C++ types, for log lines that name a class.
#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

// "Haldor::Companion::Connector" for that class.
std::string DemangledName(const std::type_info& p_type);
// The same with "." between namespaces: "Haldor.Companion.Connector".
std::string FullTypeName(const std::type_info& p_type);
// The class alone: "Connector".
std::string ShortTypeName(const std::type_info& p_type);

template <class T>
std::string FullTypeName() {
  return FullTypeName(typeid(T));
}
template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace Engine
