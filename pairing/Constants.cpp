// The pairing service's host name, read from the settings.
#include "pairing/Constants.h"

#include "platform/engine/Settings.h"

namespace Haldor::Companion {

std::string Constants::SERVER_ADRESS() {
  return Engine::Settings::GetString(PairingSettings::HOST, PairingSettings::DEFAULT_HOST);
}

}  // namespace Haldor::Companion
