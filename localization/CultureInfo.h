// The culture of the app's numbers and the Localized formatting helpers (.NET-style standard
// formats: "N0", "n", "P0", "F2", "D4", "G"), formatted by ICU. The culture is chosen once per run,
// by the current language when it is first asked for.
#pragma once

#include <string>
#include <string_view>

namespace Haldor::ExtensionMethods {

class Culture {
 public:
  explicit Culture(std::string p_name) : name_(std::move(p_name)) {}
  // The BCP-47 name: "fr-FR", "en-GB", ...
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// "FRENCH" fr-FR, "ENGLISH" en-GB, "ITALIAN" it-IT, "GERMAN" de-DE, "SPANISH" es-ES, any other
// language en-GB.
const Culture& CultureInfo();
// The culture of a language name, by the table above.
Culture CultureForLanguage(std::string_view p_language);
// The phone's own regional culture (the process's default locale), which the app's language does
// not change; en-GB when it cannot be read.
Culture CurrentCulture();
// Forgets the chosen culture, so that the next use chooses again (tests).
void ResetCultureInfo();

// A format is a letter and an optional precision of up to two digits: N (grouped), P (percent),
// F (fixed), D (integers only: zero-padded), G (general). An unknown format is logged as an error
// and the number is written in the general format.
std::string Localized(int p_source, std::string_view p_format);
// "N0": grouped digits, no decimals.
std::string Localized(int p_source);
std::string Localized(float p_source, std::string_view p_format);
// The same in another culture than the app's (such as CurrentCulture()).
std::string Localized(float p_source, std::string_view p_format, const Culture& p_culture);
// "n": grouped digits with the culture's default decimals.
std::string Localized(float p_source);

}  // namespace Haldor::ExtensionMethods
