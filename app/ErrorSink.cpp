/*
 * Routes an error to the one installed sink, or to the log when there is none.
 */
#include "app/IErrorSink.h"
#include "platform/engine/Log.h"

namespace Haldor::Error {
namespace {
// Not owned: whoever installs a sink must uninstall it before destroying it, or Raise would call a
// dead object.
IErrorSink* g_sink = nullptr;
}  // namespace

std::string ToString(ErrorType p_type) {
  switch (p_type) {
    case ErrorType::WifiOff:
      return "WifiOff";
    case ErrorType::NoRessource:
      return "NoRessource";
    case ErrorType::NoGame:
      return "NoGame";
    case ErrorType::BadSignal:
      return "BadSignal";
    case ErrorType::NoMicrophoneAuthorization:
      return "NoMicrophoneAuthorization";
  }
  return std::to_string(static_cast<std::int32_t>(p_type));
}

void ErrorSink::Install(IErrorSink* p_sink) { g_sink = p_sink; }

void ErrorSink::Uninstall(IErrorSink* p_sink) {
  // The comparison keeps a newer sink in place when an older one is uninstalled after its
  // replacement.
  if (g_sink == p_sink) g_sink = nullptr;
}

IErrorSink* ErrorSink::Current() { return g_sink; }

void ErrorSink::Raise(ErrorType p_type) {
  if (g_sink) {
    g_sink->RaiseError(p_type);
    return;
  }
  Engine::Log::Warning("Error " + ToString(p_type) + " raised with no error manager to show it");
}

}  // namespace Haldor::Error
