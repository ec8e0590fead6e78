// The user's language, read from the locale the process was started with.
#pragma once

#include <string_view>

namespace Engine {

enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Hindi,
  Unknown
};

// POSIX or BCP-47 locale text ("fr_FR.UTF-8", "de-DE", "zh_Hant_TW"), case-insensitive, charset
// and "@modifier" ignored. Chinese: a Hant/Hans script or a TW/HK/MO vs CN/SG region picks the
// traditional or simplified variant, bare "zh" is Chinese. "C"/"POSIX" are English; empty text
// and unknown codes are Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view p_locale);

// The first non-empty of LANGUAGE (its first non-empty ':'-separated entry), LC_ALL,
// LC_MESSAGES, LANG; English when none is set.
SystemLanguage DetectSystemLanguage();

// The enumerator's name: "French", "ChineseTraditional", ...
const char* SystemLanguageName(SystemLanguage p_language);

}  // namespace Engine
