// A fresh localization package per test: the shipped sheets, the language of the runtime's system
// language, no culture chosen yet, and every log line recorded.
#pragma once

#include <gtest/gtest.h>

#include "localization/CultureInfo.h"
#include "platform/engine/Log.h"
#include "platform/localization/LocalizationManager.h"
#include "tests/support/TestRuntime.h"

namespace Testing {

inline Engine::RuntimeOptions WithSystemLanguage(Engine::SystemLanguage p_language) {
  Engine::RuntimeOptions options;
  options.systemLanguage = p_language;
  return options;
}

class LocalizationTest : public ::testing::Test {
 protected:
  explicit LocalizationTest(Engine::SystemLanguage p_language = Engine::SystemLanguage::English)
      : rt(WithSystemLanguage(p_language)) {
    Localization::LocalizationManager::Reset();
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    Haldor::ExtensionMethods::ResetCultureInfo();
  }
  ~LocalizationTest() override {
    Localization::LocalizationManager::Reset();
    Haldor::ExtensionMethods::ResetCultureInfo();
  }

  Engine::LogCapture log;
  TestRuntime rt;
};

}  // namespace Testing
