// Connection codes and keys kept off the command line, where every user of the machine sees them
// in the process list: from a keys file that only its owner can read, or from the environment.
// A value given as a flag wins, then the file, then the environment. Values are never printed.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Outcome.h"

namespace Cli {

// The environment variables, and the names of a keys file's lines ("COMPANION_CODE=...").
inline constexpr const char* kCodeVariable = "COMPANION_CODE";
inline constexpr const char* kEncKeyVariable = "COMPANION_ENC_KEY";
inline constexpr const char* kAuthKeyVariable = "COMPANION_AUTH_KEY";

struct SecretFields {
  std::string* code;
  std::string* encKey;
  std::string* authKey;
};

// The warning for fields that already hold a value (given as flags), or empty. FillSecrets
// writes it to the standard error once per run.
std::string FlagSecretsWarning(SecretFields p_fields);

// Fills the empty fields from p_keysFile (when not empty), then from the environment. A failure
// when the file is missing, is not a regular file, is not the user's, can
// be read or written by others (mode stricter than 0600 required), or has a line that is not
// NAME=VALUE with one of the three names. p_sources gets one line per field taken, naming where
// it came from (never the value).
Engine::Outcome FillSecrets(const std::string& p_keysFile, SecretFields p_fields,
                            std::vector<std::string>* p_sources = nullptr);

}  // namespace Cli
