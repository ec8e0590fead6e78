/*
 * Builds the text that ValueKind's Text members and the null fallback of variables print. The
 * functions share no state.
 */
#include "binding/variables/ValueKind.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "platform/engine/TypeName.h"

namespace Haldor::DataAssets::Variables {

// NaN and the infinities leave first, since std::to_chars would spell them "nan" and "inf". For
// 1e20f it writes "1e+20", which is cut at the 'e' and rejoined as "1E+20".
std::string FloatText(float p_value) {
  if (std::isnan(p_value)) return "NaN";
  if (std::isinf(p_value)) return p_value > 0 ? "Infinity" : "-Infinity";
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), p_value);
  // std::to_chars writes no terminator, so result.ptr marks the end of the text.
  std::string text(buffer.data(), result.ptr);
  // Exponents as "E+20" / "E-05", the engine's float text.
  if (const auto e = text.find('e'); e != std::string::npos) {
    std::string exponent = text.substr(e + 1);
    const char sign = exponent[0] == '-' ? '-' : '+';
    if (exponent[0] == '-' || exponent[0] == '+') exponent.erase(0, 1);
    if (exponent.size() < 2) exponent.insert(0, "0");
    text = text.substr(0, e) + "E" + sign + exponent;
  }
  return text;
}

std::string ColorText(const Engine::Color& p_value) {
  // The longest text takes 4 * 44 + 12 characters and the terminator, 189 in all.
  std::array<char, 256> buffer{};
  // Room for four channels of the largest float magnitude (44 characters each in "%.3f").
  (void)std::snprintf(buffer.data(), buffer.size(), "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(p_value.r),
                      static_cast<double>(p_value.g), static_cast<double>(p_value.b), static_cast<double>(p_value.a));
  return buffer.data();
}

std::string ObjectText(const Engine::Object& p_object) {
  return p_object.name() + " (" + Engine::FullTypeName(typeid(p_object)) + ")";
}

}  // namespace Haldor::DataAssets::Variables
