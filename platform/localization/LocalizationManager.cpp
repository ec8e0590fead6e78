/*
 * Looks up display texts by term in a list of sheets, using one current language for the whole
 * process. The first call that needs sheets or a language loads the folder's CSV files and takes
 * the language from the system; the folder must therefore be set before that. A lookup goes
 * through the sheets in order, first in the wanted language and then in English, and logs a gap
 * once instead of at each call. Changing the language raises an event so that listeners can
 * refresh what they show. The state is shared and has no locking.
 */
#include "platform/localization/LocalizationManager.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/localization/Languages.h"
#include "platform/localization/RightToLeft.h"

namespace Localization {
namespace {

// Everything Reset has to forget lives here, so a new field is reset without further code.
struct PackageState {
  bool initialized = false;
  std::filesystem::path folder = Engine::Paths::ShareDir() / "localization";
  std::vector<TermSheet> sheets;
  std::string language{Languages::English};
  std::set<std::string, std::less<>> warnedMissingTerms;
  // Keyed by the pair, so a term lacking both French and German text is reported once for each.
  std::set<std::pair<std::string, std::string>> warnedFallbacks;  // (term, language)
};

PackageState& State() {
  // Built on first use, so the share folder is not asked for before something calls the manager.
  static PackageState state;
  return state;
}

std::vector<std::filesystem::path> SheetFiles(const std::filesystem::path& p_folder) {
  std::vector<std::filesystem::path> files;
  // With an error code, a folder that cannot be opened yields an empty loop and a log entry
  // instead of an exception. The manager then runs without shipped sheets.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(p_folder, error)) {
    if (entry.path().extension() == ".csv") files.push_back(entry.path());
  }
  if (error) Engine::Log::Error("[Localization] " + p_folder.string() + ": the sheets folder cannot be read");
  // Directory order is unspecified, and the first sheet with a text wins. Sorting makes the file
  // names decide: a.csv takes precedence over b.csv on every device.
  std::sort(files.begin(), files.end());
  return files;
}

// Sheets are tried in list order, so a later sheet fills gaps in earlier ones but does not
// override them.
std::optional<std::string> FindText(std::string_view p_term, std::string_view p_language) {
  for (const TermSheet& sheet : State().sheets) {
    if (std::optional<std::string> text = sheet.Text(p_term, p_language)) return text;
  }
  return std::nullopt;
}

bool AnySheetHasTerm(std::string_view p_term) {
  const auto& sheets = State().sheets;
  return std::any_of(sheets.begin(), sheets.end(), [&](const TermSheet& p_sheet) { return p_sheet.HasTerm(p_term); });
}

}  // namespace

void LocalizationManager::InitializeIfNeeded() {
  PackageState& state = State();
  if (state.initialized) return;
  // Set before the loading starts, so a nested call returns at once instead of loading a second
  // time.
  state.initialized = true;
  std::vector<TermSheet> loaded;
  for (const auto& file : SheetFiles(state.folder)) loaded.push_back(TermSheet::Load(file));
  // Sheets added before the first use (tests) come after the shipped ones.
  loaded.insert(loaded.end(), std::make_move_iterator(state.sheets.begin()),
                std::make_move_iterator(state.sheets.end()));
  state.sheets = std::move(loaded);
  // Assigned directly, without the HasLanguage check and without raising the event. If no sheet
  // has this language, lookups fall back to English.
  state.language = LanguageForSystem(Engine::Application::systemLanguage());
}

bool LocalizationManager::IsInitialized() { return State().initialized; }

// The next use loads again from the default folder. Subscribers of OnLocalizeEvent stay, since the
// event is kept outside this state.
void LocalizationManager::Reset() { State() = PackageState{}; }

std::filesystem::path LocalizationManager::SheetsFolder() { return State().folder; }

// Read only while initializing; setting it later reloads nothing until a Reset, which itself
// restores the default folder.
void LocalizationManager::SheetsFolder(std::filesystem::path p_folder) { State().folder = std::move(p_folder); }

// Does not trigger loading. Appending may move the stored sheets, so references to elements
// obtained through Sheets should not be held across this call.
void LocalizationManager::AddSheet(TermSheet p_sheet) { State().sheets.push_back(std::move(p_sheet)); }

const std::vector<TermSheet>& LocalizationManager::Sheets() {
  InitializeIfNeeded();
  return State().sheets;
}

const std::string& LocalizationManager::CurrentLanguage() {
  InitializeIfNeeded();
  return State().language;
}

void LocalizationManager::CurrentLanguage(std::string_view p_language) {
  // Must come first: a later first load would overwrite the chosen language with the system's.
  InitializeIfNeeded();
  if (!HasLanguage(p_language)) {
    Engine::Log::Error("[Localization] No sheet has the language \"" + std::string(p_language) +
                       "\"; the language stays " + State().language);
    return;
  }
  if (State().language == p_language) return;
  State().language = std::string(p_language);
  // Raised after the new language is stored, so a listener that translates again already gets the
  // new texts.
  OnLocalizeEvent().Invoke();
}

bool LocalizationManager::HasLanguage(std::string_view p_language) {
  const auto& sheets = Sheets();
  return std::any_of(sheets.begin(), sheets.end(),
                     [&](const TermSheet& p_sheet) { return p_sheet.HasLanguage(p_language); });
}

std::vector<std::string> LocalizationManager::GetAllLanguages() {
  std::vector<std::string> languages;
  for (const TermSheet& sheet : Sheets()) {
    for (const std::string& language : sheet.Languages()) {
      // The linear search keeps the order of first appearance, which a set would lose.
      if (std::find(languages.begin(), languages.end(), language) == languages.end()) languages.push_back(language);
    }
  }
  return languages;
}

Engine::Event<>& LocalizationManager::OnLocalizeEvent() {
  static Engine::Event<> event;
  return event;
}

std::optional<std::string> LocalizationManager::TryGetTranslation(std::string_view p_term,
                                                                  const TranslationOptions& p_options) {
  InitializeIfNeeded();
  // An engaged empty string, not nullopt, so GetTranslation returns an empty text as well.
  if (p_term.empty()) return std::string();  // an unset term shows nothing and is no fault
  PackageState& state = State();
  // An override applies to this call alone and is not validated; an unknown language ends in the
  // English fallback below.
  const std::string language = p_options.overrideLanguage.empty() ? state.language : p_options.overrideLanguage;
  std::optional<std::string> text = FindText(p_term, language);
  if (!text && language != Languages::English) {
    text = FindText(p_term, Languages::English);
    // The insertion succeeds only the first time for a pair, which limits the warning to one.
    if (text && state.warnedFallbacks.emplace(std::string(p_term), language).second) {
      Engine::Log::Warning("[Localization] The term \"" + std::string(p_term) + "\" has no " + language +
                           " text; the English text is shown");
    }
  }
  if (!text) {
    // Remembered by term alone: once reported missing, a term stays silent in other languages too.
    if (state.warnedMissingTerms.emplace(p_term).second) {
      Engine::Log::Warning("[Localization] Missing term \"" + std::string(p_term) + "\"" +
                           (AnySheetHasTerm(p_term) ? ": it has no text in " + language + " or English" : ""));
    }
    return std::nullopt;
  }
  // Applied to whatever was found, the English fallback included.
  if (p_options.fixForRTL) {
    *text = FixForRightToLeft(*text, {p_options.maxLineLengthForRTL, p_options.ignoreRTLnumbers});
  }
  return text;
}

std::string LocalizationManager::GetTranslation(std::string_view p_term, const TranslationOptions& p_options) {
  std::optional<std::string> text = TryGetTranslation(p_term, p_options);
  // The term itself stands in for a missing text, so the gap is visible on screen.
  return text ? std::move(*text) : std::string(p_term);
}

}  // namespace Localization
