// The narrow seam through which the capture, the link checkers and any other subsystem raise a
// user-facing error without knowing the screens: the error manager implements IErrorSink and
// installs itself; without one an error is only logged.
#pragma once

#include <cstdint>
#include <string>

namespace Haldor::Error {

enum class ErrorType : std::int32_t {
  WifiOff = 0,
  NoRessource = 1,
  NoGame = 2,
  BadSignal = 3,
  NoMicrophoneAuthorization = 4,
};

// "WifiOff", ..., or the number for a value outside the list.
std::string ToString(ErrorType p_type);

class IErrorSink {
 public:
  virtual ~IErrorSink() = default;
  virtual void RaiseError(ErrorType p_type) = 0;
};

class ErrorSink {
 public:
  // The error manager installs itself when it is created and uninstalls when it is destroyed;
  // uninstalling another sink than the installed one does nothing.
  static void Install(IErrorSink* p_sink);
  static void Uninstall(IErrorSink* p_sink);
  static IErrorSink* Current();
  // Hands the error to the installed sink; without one, a warning line names it.
  static void Raise(ErrorType p_type);
};

}  // namespace Haldor::Error
