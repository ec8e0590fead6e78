// The outcome of every pairing-service request, and the failure texts that map to it.
#pragma once

#include <cstdint>
#include <string_view>

namespace Haldor::Companion {

enum class CompanionErrors : std::int32_t {
  NoError = 0,
  Maintenance = 1,
  DeserialisationError = 2,
  BadParameter = 3,
  UnknownError = 4
};

enum class PingResponse : std::int32_t { Ok = 0, NotOk = 1 };

struct HaldorCompanionErrors {
  static constexpr std::string_view MAINTENANCE_ERROR = "503 Service Unavailable";
  static constexpr std::string_view BAD_PARAMETER_ERROR = "403 Forbidden";
};

// "NoError", "Maintenance", ... (for log lines and test output).
std::string_view ToString(CompanionErrors p_error);
std::string_view ToString(PingResponse p_response);

}  // namespace Haldor::Companion
