// The localization package's state: the term sheets, the current language, the change event and
// the look-up of a term's text. Main thread only, like everything the frame loop drives.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/localization/TermSheet.h"

namespace Localization {

struct TranslationOptions {
  // Put right-to-left text into visual order for the left-to-right text renderer.
  bool fixForRTL = true;
  // Wrap right-to-left text at this many characters before fixing it; 0 does not wrap.
  std::size_t maxLineLengthForRTL = 0;
  // Leave digits out of the fixing (no Arabic-Indic digits).
  bool ignoreRTLnumbers = true;
  // A language other than the current one; empty for the current one.
  std::string overrideLanguage;
};

class LocalizationManager {
 public:
  // Loads every sheet ("*.csv", by file name) of the sheets folder and picks the language of the
  // phone's system language; later calls do nothing until Reset.
  static void InitializeIfNeeded();
  static bool IsInitialized();
  // Forgets sheets, language, warnings and the sheets folder set (tests); the next use initialises
  // again. Subscribers of OnLocalizeEvent stay.
  static void Reset();

  // The shipped sheets' folder unless set; setting it takes effect at the next initialisation.
  static std::filesystem::path SheetsFolder();
  static void SheetsFolder(std::filesystem::path p_folder);
  // Adds a sheet after the loaded ones; a term is looked up in the sheets in the order added.
  static void AddSheet(TermSheet p_sheet);
  static const std::vector<TermSheet>& Sheets();

  static const std::string& CurrentLanguage();
  // Changes the language and raises OnLocalizeEvent; a language that no sheet has is refused with
  // an error line and the language stays.
  static void CurrentLanguage(std::string_view p_language);
  static bool HasLanguage(std::string_view p_language);
  // Every language of the sheets, in sheet and column order, without repeats.
  static std::vector<std::string> GetAllLanguages();
  // Raised after every change of the current language.
  static Engine::Event<>& OnLocalizeEvent();

  // The term's text in the language (current or override), else its English text with one
  // warning per term and language; nothing, with one warning per term, when no sheet has it.
  static std::optional<std::string> TryGetTranslation(std::string_view p_term,
                                                      const TranslationOptions& p_options = {});
  // The same, with the term's key standing in for a missing term.
  static std::string GetTranslation(std::string_view p_term, const TranslationOptions& p_options = {});
};

}  // namespace Localization
