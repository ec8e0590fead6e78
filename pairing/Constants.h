// Addresses of the pairing service. The host name is a setting ("pairing.host"); the default
// reaches the development pairing service on this machine.
#pragma once

#include <string>
#include <string_view>

namespace Haldor::Companion {

// Setting keys of the pairing client. Their values are never logged.
struct PairingSettings {
  static constexpr std::string_view HOST = "pairing.host";
  static constexpr std::string_view DEFAULT_HOST = "localhost:8443";
  // A certificate authority file trusted besides the system's (e.g. the development service's).
  static constexpr std::string_view CA_FILE = "pairing.ca_file";
  // Seconds after which a request that got no complete answer ends as UnknownError.
  static constexpr std::string_view TIMEOUT = "pairing.timeout";
  static constexpr double DEFAULT_TIMEOUT_SECONDS = 15.0;
  // Pass phrase of the stored pairing list.
  static constexpr std::string_view PASS_PHRASE = "pairing.pass_phrase";
};

struct Constants {
  static constexpr std::string_view ADDRESS_PREFIX = "https://";
  // Read from the settings each time; clients read it once, when they build their URLs.
  static std::string SERVER_ADRESS();
  static constexpr std::string_view PING_ENDPOINT = "/ping";
  static constexpr std::string_view CLIENT_VERSION = "1.0";
};

namespace App {
struct Constants : Companion::Constants {
  static constexpr std::string_view APP_REQUEST_CODE_ENDPOINT = "/companionconnect";
};
}  // namespace App

namespace Console {
struct Constants : Companion::Constants {
  static constexpr std::string_view CONSOLE_REQUEST_CODE_ENDPOINT = "/consoleconnect";
};
}  // namespace Console

}  // namespace Haldor::Companion
