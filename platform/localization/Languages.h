// The languages the app ships, by the names of the sheet's columns, and the choice of one from the
// phone's system language.
#pragma once

#include <array>
#include <string_view>

#include "platform/engine/SystemLanguage.h"

namespace Localization {

namespace Languages {
inline constexpr std::string_view English = "ENGLISH";
inline constexpr std::string_view French = "FRENCH";
inline constexpr std::string_view German = "GERMAN";
inline constexpr std::string_view Italian = "ITALIAN";
inline constexpr std::string_view Spanish = "SPANISH";
inline constexpr std::string_view Polish = "POLISH";
inline constexpr std::string_view Japanese = "JAPANESE";
inline constexpr std::string_view SimplifiedChinese = "SIMPLIFIED CHINESE";
inline constexpr std::string_view TraditionalChinese = "TRADITIONAL CHINESE";
}  // namespace Languages

// In the order of the shipped sheet's columns.
inline constexpr std::array<std::string_view, 9> kShippedLanguages{
    Languages::English,           Languages::French, Languages::German,   Languages::Italian,
    Languages::Spanish,           Languages::Polish, Languages::Japanese, Languages::SimplifiedChinese,
    Languages::TraditionalChinese};

// Chinese without a variant reads simplified; a language the app does not ship reads English.
std::string_view LanguageForSystem(Engine::SystemLanguage p_language);

}  // namespace Localization
