#include "platform/engine/UrlOpener.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

// The desktop program that hands an address to the user's browser; phones and Windows open
// addresses through their own backend instead.
#if defined(__APPLE__) && !(defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
#define ENGINE_SYSTEM_URL_OPENER "open"  // NOLINT(cppcoreguidelines-macro-usage): tested by #if
#elif !defined(_WIN32) && !defined(__ANDROID__) && !defined(__APPLE__)
#define ENGINE_SYSTEM_URL_OPENER "xdg-open"  // NOLINT(cppcoreguidelines-macro-usage): tested by #if
#endif

#include "platform/engine/DetachedProgram.h"
#include "platform/engine/Log.h"

namespace Engine {
namespace {

bool StartsWithNoCase(std::string_view p_text, std::string_view p_prefix) {
  if (p_text.size() < p_prefix.size()) return false;
  for (std::size_t i = 0; i < p_prefix.size(); ++i) {
    char c = p_text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != p_prefix[i]) return false;
  }
  return true;
}

// Why the address is refused, or nullptr when it may be opened.
const char* RefusalReason(std::string_view p_url) {
  if (p_url.empty()) return "the address is empty";
  for (char c : p_url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return "the address contains a space or a control character";
  }
  std::string_view rest;
  if (StartsWithNoCase(p_url, "https://")) {
    rest = p_url.substr(8);
  } else if (StartsWithNoCase(p_url, "http://")) {
    rest = p_url.substr(7);
  } else {
    return "only http:// and https:// addresses are opened";
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view host;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close != std::string_view::npos) host = authority.substr(1, close - 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (host.empty()) return "the address has no host";
  return nullptr;
}

}  // namespace

bool IsOpenableUrl(std::string_view p_url) { return RefusalReason(p_url) == nullptr; }

bool OpenUrlWithSystem(const std::string& p_url) {
  // No thread waits for the opener: each call reaps, without blocking, the ones that have exited.
  ReapDetachedPrograms();
  if (const char* reason = RefusalReason(p_url)) {
    Log::Error(std::string("OpenUrlWithSystem: refused the address: ") + reason);
    return false;
  }
#if defined(ENGINE_SYSTEM_URL_OPENER)
  const std::string program(ENGINE_SYSTEM_URL_OPENER);
  std::string error;
  if (!StartDetached(program, {p_url}, error)) {
    Log::Error("OpenUrlWithSystem: could not start " + program + ": " + error);
    return false;
  }
  return true;
#else
  Log::Error("OpenUrlWithSystem: this platform has no system opener for web addresses");
  return false;
#endif
}

}  // namespace Engine
