/*
 * Checks the words given for a language, a size and a scene. The three Problem functions return an
 * empty text for a good value; language and size are then rewritten in one standard spelling,
 * while a refused value stays as typed so that the message can quote it. SystemLanguageOf compares
 * exactly, so it needs the spelling LanguageProblem writes back.
 */
#include "cli/AppChoices.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "cli/AppSession.h"
#include "platform/localization/Languages.h"

namespace Cli {
namespace {

constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 8192;

std::string Upper(std::string p_text) {
  // The unsigned char parameter matters: std::toupper is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(p_text.begin(), p_text.end(), p_text.begin(), [](unsigned char p_c) {
    return p_c == '_' ? ' ' : static_cast<char>(std::toupper(p_c));  // "simplified_chinese" needs no quotes
  });
  return p_text;
}

std::string Joined(const auto& p_words, const char* p_between) {
  std::string text;
  for (const auto& word : p_words) text += (text.empty() ? "" : p_between) + std::string(word);
  return text;
}

// The whole text must be one decimal int: "12a", "+12", an empty text and an overflowing number
// all fail. p_side may be written even on failure ("12a" leaves 12), and "-5" parses, so range is
// the caller's check.
bool ParseSide(std::string_view p_text, int& p_side) {
  const char* end = p_text.data() + p_text.size();
  const auto [stop, error] = std::from_chars(p_text.data(), end, p_side);
  return !p_text.empty() && error == std::errc() && stop == end;
}

}  // namespace

std::string LanguageProblem(std::string& p_name) {
  const std::string wanted = Upper(p_name);
  for (std::string_view language : Localization::kShippedLanguages) {
    if (wanted == language) {
      p_name = language;
      return {};
    }
  }
  return p_name + " is not a language of the app: " + Joined(Localization::kShippedLanguages, ", ");
}

std::optional<Engine::SystemLanguage> SystemLanguageOf(const std::string& p_name) {
  // The splash's table read backwards, so that the two can never disagree; English is also
  // what every language the app does not ship reads, so it is asked for by its own name.
  if (p_name == Localization::Languages::English) return Engine::SystemLanguage::English;
  // Several system languages may map to one name; the lowest enum value wins.
  for (int i = 0; i <= static_cast<int>(Engine::SystemLanguage::Unknown); ++i) {
    const auto language = static_cast<Engine::SystemLanguage>(i);
    if (Localization::LanguageForSystem(language) == p_name) return language;
  }
  return std::nullopt;
}

bool ParseSize(const std::string& p_size, int& p_width, int& p_height) {
  // Splits at the first x, so "1x2x3" fails on its second side, "2x3".
  const std::size_t x = p_size.find_first_of("xX");
  if (x == std::string::npos) return false;
  const std::string_view text(p_size);
  return ParseSide(text.substr(0, x), p_width) && ParseSide(text.substr(x + 1), p_height);
}

std::string SizeProblem(std::string& p_size) {
  int width = 0, height = 0;
  if (!ParseSize(p_size, width, height)) return p_size + " is not a size: WIDTHxHEIGHT in pixels, as 1080x1920";
  const auto fits = [](int p_side) { return p_side >= kSmallestSide && p_side <= kLargestSide; };
  if (!fits(width) || !fits(height)) {
    return p_size + ": each side must be " + std::to_string(kSmallestSide) + " to " + std::to_string(kLargestSide) +
           " pixels";
  }
  // Rebuilt from the numbers, so "0540X0960" becomes "540x960".
  p_size = std::to_string(width) + "x" + std::to_string(height);
  return {};
}

std::string SceneProblem(std::string& p_name) {
  // The match is exact, including case, so p_name needs no rewriting.
  const std::vector<std::string> names = AppSceneNames();
  if (std::find(names.begin(), names.end(), p_name) != names.end()) return {};
  return "there is no scene \"" + p_name + "\": " + Joined(names, ", ");
}

}  // namespace Cli
