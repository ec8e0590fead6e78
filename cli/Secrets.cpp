#include "cli/Secrets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

namespace Cli {
namespace {

// Keeps the permission bits and drops the file type: a regular file's 0100644 becomes "0644".
std::string Octal(mode_t p_mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(p_mode & 07777));
  return text;
}

// Carriage returns count as blanks, so a file with CRLF line ends reads the same. Text of blanks
// alone gives an empty string.
std::string Trim(const std::string& p_text) {
  const auto first = p_text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = p_text.find_last_not_of(" \t\r");
  return p_text.substr(first, last - first + 1);
}

// The file's values by name; a failure names the file and line (never a value).
Engine::Outcome ReadKeysFile(const std::string& p_path, std::map<std::string, std::string>& p_values) {
  struct stat info {};
  if (::stat(p_path.c_str(), &info) != 0) return Engine::Outcome::Failure("--keys-file " + p_path + " does not exist");
  if (!S_ISREG(info.st_mode)) return Engine::Outcome::Failure("--keys-file " + p_path + " is not a regular file");
  if (info.st_uid != ::geteuid()) return Engine::Outcome::Failure("--keys-file " + p_path + " belongs to another user");
  if ((info.st_mode & 077) != 0) {
    return Engine::Outcome::Failure("--keys-file " + p_path + " can be read or written by other users (mode " +
                                    Octal(info.st_mode) + "); make it private with: chmod 600 " + p_path);
  }
  std::ifstream in(p_path);
  if (!in) return Engine::Outcome::Failure("--keys-file " + p_path + " cannot be read");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    const auto equals = line.find('=');
    const std::string name = equals == std::string::npos ? std::string() : Trim(line.substr(0, equals));
    if (name != kCodeVariable && name != kEncKeyVariable && name != kAuthKeyVariable) {
      return Engine::Outcome::Failure(p_path + ":" + std::to_string(number) + ": expected " + kCodeVariable + "=..., " +
                                      kEncKeyVariable + "=... or " + kAuthKeyVariable + "=...");
    }
    std::string value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    p_values[name] = std::move(value);
  }
  return {};
}

}  // namespace

std::string FlagSecretsWarning(SecretFields p_fields) {
  const bool given = (p_fields.code && !p_fields.code->empty()) || (p_fields.encKey && !p_fields.encKey->empty()) ||
                     (p_fields.authKey && !p_fields.authKey->empty());
  if (!given) return {};
  return std::string(
             "a code or key given as a flag can be read by every user of this machine (ps); use --keys-file "
             "(mode 0600) or ") +
         kCodeVariable + ", " + kEncKeyVariable + " and " + kAuthKeyVariable + " in the environment";
}

Engine::Outcome FillSecrets(const std::string& p_keysFile, SecretFields p_fields, std::vector<std::string>* p_sources) {
  static bool warned = false;  // once per run, however many calls
  if (const std::string warning = FlagSecretsWarning(p_fields); !warning.empty() && !warned) {
    warned = true;
    std::cerr << "companion: warning: " << warning << std::endl;
  }
  std::map<std::string, std::string> file;
  if (!p_keysFile.empty()) {
    if (Engine::Outcome read = ReadKeysFile(p_keysFile, file); !read) return read;
  }
  const auto fill = [&](std::string* p_field, const char* p_name) {
    if (!p_field || !p_field->empty()) return;
    if (auto found = file.find(p_name); found != file.end() && !found->second.empty()) {
      *p_field = found->second;
      if (p_sources) p_sources->push_back(std::string(p_name) + " from " + p_keysFile);
      return;
    }
    if (const char* value = std::getenv(p_name); value && *value) {
      *p_field = value;
      if (p_sources) p_sources->push_back(std::string(p_name) + " from the environment");
    }
  };
  fill(p_fields.code, kCodeVariable);
  fill(p_fields.encKey, kEncKeyVariable);
  fill(p_fields.authKey, kAuthKeyVariable);
  return {};
}

}  // namespace Cli
