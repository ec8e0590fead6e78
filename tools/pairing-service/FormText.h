// Reading what the pairing clients post: a form-escaped body holding the Base64 text of
// "name=value&name=value" (values unescaped).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace PairingService {

// "%2b" -> "+" (either case of hex digits); nothing for a broken escape. A raw "+" stays "+":
// the body is Base64 text, not a form of its own.
std::optional<std::string> PercentDecode(std::string_view p_text);

// Splits at "&" and at the first "=" of each pair; the last of a repeated name wins.
std::map<std::string, std::string> ParseFormText(std::string_view p_text);

// Escaped body -> the form's fields; nothing when the escape or the Base64 is broken.
std::optional<std::map<std::string, std::string>> DecodePostedForm(std::string_view p_body);

}  // namespace PairingService
