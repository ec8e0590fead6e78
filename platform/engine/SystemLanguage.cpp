/*
 * Turns the locale text in the process environment into a SystemLanguage value.
 * DetectSystemLanguage picks the variable that counts and passes its text to
 * SystemLanguageFromLocale, which cuts off charset and modifier, lowercases the rest, splits it
 * into subtags and looks up the first one in a table. Chinese leaves that path early, because its
 * script and region subtags matter too. No result is kept, so a later call reads the environment
 * again. The way back to text is an array indexed by the enumerator's value.
 */
#include "platform/engine/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// One row of the lookup table. The code must be lowercase, because it is compared exactly with a
// subtag that has already been lowercased.
struct Code {
  std::string_view code;
  SystemLanguage language;
};

// ISO 639-1 codes plus the older aliases some systems still report (iw, in, no).
constexpr Code kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},    {"hi", SystemLanguage::Hindi},
    {"c", SystemLanguage::English},        {"posix", SystemLanguage::English},
};

// Indexed by the enumerator's value, so the order must match the enumeration: Afrikaans is 0,
// ChineseSimplified 40, Unknown 43.
constexpr std::array<const char*, 44> kNames{
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi",      "Unknown"};
// Catches an enumerator added without resizing the array. It compares counts only: two names in
// swapped places would still compile and be returned for the wrong language.
static_assert(kNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

// Changes ASCII letters only, so the result doesn't depend on the C locale in force; other bytes
// pass through unchanged.
std::string Lowercase(std::string_view p_text) {
  std::string out(p_text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// "zh_hant_tw" -> {"zh", "hant", "tw"}; '_' and '-' both separate.
std::vector<std::string> Subtags(const std::string& p_tag) {
  // Starting with one empty part keeps back() and the caller's front() valid even for empty text.
  // Adjacent separators give an empty part: "zh__tw" becomes {"zh", "", "tw"}.
  std::vector<std::string> parts(1);
  for (char c : p_tag) {
    if (c == '_' || c == '-') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Index 0 is the language itself, so both passes start at 1. The script pass covers the whole tag
// before any region is looked at: "zh_hant_cn" is traditional although its region alone would give
// simplified.
SystemLanguage ChineseVariant(const std::vector<std::string>& p_subtags) {
  for (std::size_t i = 1; i < p_subtags.size(); ++i) {  // a script subtag decides first
    if (p_subtags[i] == "hant") return SystemLanguage::ChineseTraditional;
    if (p_subtags[i] == "hans") return SystemLanguage::ChineseSimplified;
  }
  for (std::size_t i = 1; i < p_subtags.size(); ++i) {
    const std::string& region = p_subtags[i];
    if (region == "tw" || region == "hk" || region == "mo") return SystemLanguage::ChineseTraditional;
    if (region == "cn" || region == "sg") return SystemLanguage::ChineseSimplified;
  }
  return SystemLanguage::Chinese;
}

}  // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view p_locale) {
  // Without a '.' or '@' this is npos and substr keeps the whole text. For "fr_FR.UTF-8" it is 5,
  // which leaves "fr_FR", then the subtags {"fr", "fr"}, and so French.
  const std::size_t end = p_locale.find_first_of(".@");
  const std::string tag = Lowercase(p_locale.substr(0, end));
  const std::vector<std::string> subtags = Subtags(tag);
  const std::string& language = subtags.front();
  // Reached by empty text and by text that starts with a separator or a charset, such as "_US" or
  // ".UTF-8".
  if (language.empty()) return SystemLanguage::Unknown;
  if (language == "zh") return ChineseVariant(subtags);
  // The region plays no part here: "pt_BR" and "pt_PT" both match on "pt".
  for (const Code& entry : kCodes) {
    if (entry.code == language) return entry.language;
  }
  return SystemLanguage::Unknown;
}

SystemLanguage DetectSystemLanguage() {
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view entries(list);
    // Skips empty entries: ":fr:de" has its colon at 0, so the view becomes "fr:de" and "fr" is
    // used. The first non-empty entry decides alone; when its code is unknown, later entries are
    // not tried.
    while (!entries.empty()) {
      const std::size_t colon = entries.find(':');
      const std::string_view first = entries.substr(0, colon);
      if (!first.empty()) return SystemLanguageFromLocale(first);
      entries = colon == std::string_view::npos ? std::string_view{} : entries.substr(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so the search goes on to the next name.
    if (value != nullptr && *value != '\0') return SystemLanguageFromLocale(value);
  }
  return SystemLanguage::English;
}

const char* SystemLanguageName(SystemLanguage p_language) {
  const auto index = static_cast<std::size_t>(p_language);
  // A negative value turns into a huge unsigned index, so this one comparison covers both ends of
  // the range.
  return index < kNames.size() ? kNames[index] : "Unknown";
}

}  // namespace Engine
