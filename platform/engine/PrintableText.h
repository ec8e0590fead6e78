// Text that came from the network (a console's player label, a field of a pairing request, a
// peer's answer), made fit for a terminal and a log line: control characters are escaped, so
// that nobody else's bytes move the cursor, recolour the terminal or forge a log line, and the
// text is cut to a sane length with a marker saying how much was left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

// The text as printable UTF-8 of at most p_maxChars characters (plus the cut marker):
// - valid UTF-8 is kept as it is, but for control characters (C0, DEL, C1), the line and
//   paragraph separators and the bidirectional overrides, written \n, \r, \t or \xHH / \uHHHH;
// - a backslash is written \\, so that an escape in the output is always one of ours;
// - a byte that is not part of valid UTF-8 is written \xHH;
// - a longer text ends in "…[+N bytes]", N the bytes of the input left out.
std::string PrintableText(std::string_view p_text, std::size_t p_maxChars = 200);

// The same kind of text made fit to be drawn on a screen (a player label, a host's name): the
// control, zero-width and bidirectional characters and the bytes that are not UTF-8 are left
// out, and a text of more than p_maxChars characters is cut to that many, ending in "…". With
// p_trimSpaces, spaces before the first and after the last character shown are left out too.
std::string DisplayText(std::string_view p_text, std::size_t p_maxChars, bool p_trimSpaces = false);

}  // namespace Engine
