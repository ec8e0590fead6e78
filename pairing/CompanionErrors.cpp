// Names of the pairing outcomes.
#include "pairing/CompanionErrors.h"

namespace Haldor::Companion {

// The returned views point at string literals, so they stay valid for the whole run.
std::string_view ToString(CompanionErrors p_error) {
  switch (p_error) {
    case CompanionErrors::NoError:
      return "NoError";
    case CompanionErrors::Maintenance:
      return "Maintenance";
    case CompanionErrors::DeserialisationError:
      return "DeserialisationError";
    case CompanionErrors::BadParameter:
      return "BadParameter";
    case CompanionErrors::UnknownError:
      return "UnknownError";
  }
  // Reached only by a number cast to the enumeration without a named value, such as 7.
  return "CompanionErrors(?)";
}

// Values other than 0 and 1 get the placeholder text too.
std::string_view ToString(PingResponse p_response) {
  return p_response == PingResponse::Ok ? "Ok" : (p_response == PingResponse::NotOk ? "NotOk" : "PingResponse(?)");
}

}  // namespace Haldor::Companion
