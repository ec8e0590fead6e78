// The base of every error popup: the error type it shows, whether it is open, and the close that
// hands the queue on to the next error.
#pragma once

#include <string>

#include "app/IErrorSink.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"

namespace Haldor::Error {

class ErrorBaseClass : public Engine::Behaviour {
 public:
  using OnCloseDelegate = Engine::Delegate<void(ErrorBaseClass*)>;

  // "ErrorBaseClass[<object>] Type:<type> IsOpen:<True|False>".
  virtual std::string ToString() const;
  virtual bool IsOpen() const { return isOpen; }
  virtual void IsOpen(bool p_value) { isOpen = p_value; }
  virtual void OnOpen() = 0;
  virtual void OnClose() = 0;

  void Open();
  // Closes an open popup, tells the error manager (which opens the next error), then the
  // subscribers of OnCloseEvent; a closed popup ignores it.
  void Close();

  ErrorType Type = ErrorType::WifiOff;
  Engine::Event<ErrorBaseClass*> OnCloseEvent;

 protected:
  bool isOpen = false;
};

}  // namespace Haldor::Error
