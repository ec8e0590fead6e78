// The PIN screen's table of error terms by pairing outcome. It installs the outcome comparer
// after every rebuild from its stored form.
#pragma once

#include <string>

#include "binding/collections/EngineDictionary.h"
#include "pairing/CompanionErrors.h"
#include "screens/CompanionErrorsComparer.h"

class PinCodeErrorDictionary final : public EngineDictionary<Haldor::Companion::CompanionErrors, std::string> {
 protected:
  void OnDeserialize() override { SetComparer(CompanionErrorsComparer::Instance()); }
};
