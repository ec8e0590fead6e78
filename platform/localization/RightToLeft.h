// Right-to-left fixing for a renderer that lays glyphs out left to right: the text is put into
// visual order with the Unicode bidirectional algorithm (ICU ubidi), mirrored brackets included,
// and Arabic letters take their joined forms. Left-to-right text comes back unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Localization {

struct RightToLeftOptions {
  // Longest line in characters before the text is wrapped at a space; 0 keeps lines as they are.
  std::size_t maxLineLength = 0;
  // True leaves digits alone; false writes European digits that follow Arabic letters as
  // Arabic-Indic digits.
  bool ignoreNumbers = true;
};

// True when the text holds a right-to-left letter (Hebrew, Arabic, ...).
bool HasRightToLeftText(std::string_view p_utf8);

// Lines stay top to bottom in reading order; each line is reordered on its own, at the direction
// of its paragraph (the first strong letter). Invalid UTF-8 bytes become U+FFFD.
std::string FixForRightToLeft(std::string_view p_utf8, const RightToLeftOptions& p_options = {});

}  // namespace Localization
