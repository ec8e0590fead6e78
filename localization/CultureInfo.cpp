#include "localization/CultureInfo.h"

#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/localization/LocalizationManager.h"

namespace Haldor::ExtensionMethods {
namespace {

namespace number = icu::number;

std::optional<Culture>& ChosenCulture() {
  static std::optional<Culture> culture;
  return culture;
}

// Building a formatter costs far more than formatting with it: keep one per format text for the
// chosen culture (a screen uses a handful of formats).
std::map<std::string, number::LocalizedNumberFormatter, std::less<>>& FormatterCache() {
  static std::map<std::string, number::LocalizedNumberFormatter, std::less<>> cache;
  return cache;
}

struct NumberFormat {
  char kind = 'G';  // N, P, F, D or G
  std::optional<int> precision;
};

std::optional<NumberFormat> ParseFormat(std::string_view p_format) {
  if (p_format.empty()) return NumberFormat{};
  NumberFormat format;
  const char letter = p_format.front();
  format.kind = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
  if (std::string_view("NPFDG").find(format.kind) == std::string_view::npos) return std::nullopt;
  const std::string_view digits = p_format.substr(1);
  if (digits.size() > 2) return std::nullopt;
  if (!digits.empty()) {
    int precision = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      precision = precision * 10 + (c - '0');
    }
    format.precision = precision;
  }
  return format;
}

// The culture's formatter for the format. The cultures of the table all show 2 decimals by
// default in N, F and P. Ties round away from zero and N/P group every 3 digits, as the formats'
// definition asks (ICU's own defaults are half-even and, in es-ES, no grouping below 10 000).
number::LocalizedNumberFormatter Formatter(const NumberFormat& p_format, bool p_integer, const Culture& p_culture) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(p_culture.Name(), status);
  number::UnlocalizedNumberFormatter formatter =
      number::NumberFormatter::with().roundingMode(UNUM_ROUND_HALFUP).grouping(UNUM_GROUPING_OFF);
  const int decimals = p_format.precision.value_or(2);
  switch (p_format.kind) {
    case 'N':
      formatter = formatter.grouping(UNUM_GROUPING_ON_ALIGNED).precision(number::Precision::fixedFraction(decimals));
      break;
    case 'P':
      formatter = formatter.grouping(UNUM_GROUPING_ON_ALIGNED)
                      .unit(icu::MeasureUnit::getPercent())
                      .scale(number::Scale::powerOfTen(2))
                      .precision(number::Precision::fixedFraction(decimals));
      break;
    case 'F':
      formatter = formatter.precision(number::Precision::fixedFraction(decimals));
      break;
    case 'D':
      formatter = formatter.integerWidth(number::IntegerWidth::zeroFillTo(p_format.precision.value_or(1)));
      break;
    default:  // G: every digit the number has
      formatter = p_integer ? formatter.precision(number::Precision::integer())
                            : formatter.precision(number::Precision::unlimited());
      break;
  }
  return formatter.locale(U_SUCCESS(status) ? locale : icu::Locale::getUK());
}

// p_shortest is the float's shortest round-trip digits: the general format writes those, not the
// tail of its binary value ("0.1", not "0.100000001490116").
std::string Format(double p_source, std::string_view p_format, bool p_integer, const Culture& p_culture,
                   std::string_view p_shortest = {}) {
  std::optional<NumberFormat> format = ParseFormat(p_format);
  if (format && format->kind == 'D' && !p_integer) format.reset();  // D is for integers only
  if (!format) {
    Engine::Log::Error("[ExtensionMethods] Unknown number format \"" + std::string(p_format) +
                       "\"; the number is written in the general format");
    format = NumberFormat{};
  }
  UErrorCode status = U_ZERO_ERROR;
  const std::string key = p_culture.Name() + " " + std::string(1, format->kind) + (p_integer ? "i" : "f") +
                          (format->precision ? std::to_string(*format->precision) : std::string());
  auto cached = FormatterCache().find(key);
  if (cached == FormatterCache().end()) {
    cached = FormatterCache().emplace(key, Formatter(*format, p_integer, p_culture)).first;
  }
  const number::LocalizedNumberFormatter& formatter = cached->second;
  const number::FormattedNumber formatted =
      format->kind == 'G' && !p_shortest.empty()
          ? formatter.formatDecimal(icu::StringPiece(p_shortest.data(), static_cast<int32_t>(p_shortest.size())),
                                    status)
          : formatter.formatDouble(p_source, status);
  std::string out;
  if (U_SUCCESS(status)) out = formatted.toString(status).toUTF8String(out);
  if (U_FAILURE(status)) {
    Engine::Log::Error(std::string("[ExtensionMethods] Number formatting failed: ") + u_errorName(status));
    return std::to_string(p_source);
  }
  return out;
}

}  // namespace

Culture CultureForLanguage(std::string_view p_language) {
  if (p_language == "FRENCH") return Culture("fr-FR");
  if (p_language == "ITALIAN") return Culture("it-IT");
  if (p_language == "GERMAN") return Culture("de-DE");
  if (p_language == "SPANISH") return Culture("es-ES");
  return Culture("en-GB");  // ENGLISH and every other language
}

const Culture& CultureInfo() {
  std::optional<Culture>& culture = ChosenCulture();
  if (!culture) culture = CultureForLanguage(Localization::LocalizationManager::CurrentLanguage());
  return *culture;
}

void ResetCultureInfo() {
  ChosenCulture().reset();
  FormatterCache().clear();
}

Culture CurrentCulture() {
  UErrorCode status = U_ZERO_ERROR;
  auto tag = icu::Locale::getDefault().toLanguageTag<std::string>(status);
  return Culture(U_SUCCESS(status) && !tag.empty() ? std::move(tag) : std::string("en-GB"));
}

std::string Localized(int p_source, std::string_view p_format) {
  return Format(p_source, p_format, true, CultureInfo());
}

std::string Localized(int p_source) { return Localized(p_source, "N0"); }

std::string Localized(float p_source, std::string_view p_format, const Culture& p_culture) {
  if (!std::isfinite(p_source))
    return Format(p_source, p_format, false, p_culture);  // ICU writes its own NaN and infinity signs
  std::array<char, 32> shortest{};
  const auto written = std::to_chars(shortest.data(), shortest.data() + shortest.size(), p_source);
  return Format(p_source, p_format, false, p_culture,
                std::string_view(shortest.data(), static_cast<std::size_t>(written.ptr - shortest.data())));
}

std::string Localized(float p_source, std::string_view p_format) {
  return Localized(p_source, p_format, CultureInfo());
}

std::string Localized(float p_source) { return Localized(p_source, "n"); }

}  // namespace Haldor::ExtensionMethods
