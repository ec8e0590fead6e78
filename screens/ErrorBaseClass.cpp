/*
 * Runs a popup's open and close steps, setting the flag before the hook, so OnOpen and OnClose
 * already see the new state.
 */
#include "screens/ErrorBaseClass.h"

#include "screens/ErrorManager.h"

namespace Haldor::Error {

std::string ErrorBaseClass::ToString() const {
  return "ErrorBaseClass[" + name() + "] Type:" + Error::ToString(Type) + " IsOpen:" + (IsOpen() ? "True" : "False");
}

void ErrorBaseClass::Open() {
  IsOpen(true);
  OnOpen();
}

void ErrorBaseClass::Close() {
  if (!IsOpen()) return;
  // Cleared first, so a nested Close returns at once.
  IsOpen(false);
  OnClose();
  if (ErrorManager* manager = ErrorManager::Instance()) manager->OnErrorClose(this);
  OnCloseEvent.Invoke(this);
}

}  // namespace Haldor::Error
