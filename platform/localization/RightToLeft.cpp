/*
 * Prepares right-to-left text for a renderer that draws characters strictly from left to right.
 * The text goes from UTF-8 to UTF-16 for ICU, gets its digits (on request) and Arabic letters
 * shaped in logical order, is split at line feeds, and each paragraph is wrapped and put into
 * visual order before the way back to UTF-8. The order matters: shaping depends on logical
 * neighbours, and wrapping has to precede reordering.
 */
#include "platform/localization/RightToLeft.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <memory>
#include <vector>

#include "platform/engine/Log.h"

namespace Localization {
namespace {

using Utf16 = std::u16string;

Utf16 ToUtf16(std::string_view p_utf8) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  const auto size = static_cast<int32_t>(p_utf8.size());
  // The first call only measures and ends in a buffer overflow status. That status must be cleared
  // before the second call, because ICU functions do nothing when they are entered with a failure.
  u_strFromUTF8WithSub(nullptr, 0, &length, p_utf8.data(), size, 0xFFFD, nullptr, &status);
  Utf16 out(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, &length, p_utf8.data(), size, 0xFFFD, nullptr, &status);
  return U_SUCCESS(status) ? out : Utf16{};
}

std::string ToUtf8(const Utf16& p_utf16) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  const auto size = static_cast<int32_t>(p_utf16.size());
  u_strToUTF8WithSub(nullptr, 0, &length, p_utf16.data(), size, 0xFFFD, nullptr, &status);
  std::string out(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), length, &length, p_utf16.data(), size, 0xFFFD, nullptr, &status);
  return U_SUCCESS(status) ? out : std::string{};
}

// u_shapeArabic in its preflight-then-write form; the text unchanged when ICU refuses.
Utf16 Shape(const Utf16& p_text, uint32_t p_options) {
  UErrorCode status = U_ZERO_ERROR;
  const auto size = static_cast<int32_t>(p_text.size());
  const int32_t length = u_shapeArabic(p_text.data(), size, nullptr, 0, p_options, &status);
  // Overflow is the expected outcome of measuring with no buffer; other failures mean that ICU
  // refused the text or the options.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return p_text;
  Utf16 out(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_shapeArabic(p_text.data(), size, out.data(), length, p_options, &status);
  if (U_FAILURE(status)) {
    Engine::Log::Warning(std::string("[Localization] Arabic shaping failed: ") + u_errorName(status));
    return p_text;
  }
  return out;
}

struct BidiCloser {
  void operator()(UBiDi* p_bidi) const { ubidi_close(p_bidi); }
};
using Bidi = std::unique_ptr<UBiDi, BidiCloser>;

// Line ranges [start, end) of a paragraph: greedy at spaces, a word longer than the limit cut.
std::vector<std::pair<int32_t, int32_t>> WrapLines(const Utf16& p_paragraph, std::size_t p_max) {
  const auto size = static_cast<int32_t>(p_paragraph.size());
  const auto limit = static_cast<int32_t>(p_max);
  std::vector<std::pair<int32_t, int32_t>> lines;
  int32_t start = 0;
  // The loop runs only while more than limit units remain, so index end is still inside the text.
  // With limit 5, "ab cd ef" finds the space at 5 and gives [0, 5), then skips to 6 and ends with
  // [6, 8). With limit 3, "abcdefg" has no space and is cut into [0, 3), [3, 6) and [6, 7). A
  // limit of 0 gives one range.
  while (size - start > limit && limit > 0) {
    int32_t end = start + limit;
    int32_t space = end;
    while (space > start && p_paragraph[static_cast<std::size_t>(space)] != u' ') --space;
    if (space > start) end = space;
    lines.emplace_back(start, end);
    start = end;
    while (start < size && p_paragraph[static_cast<std::size_t>(start)] == u' ') ++start;
  }
  lines.emplace_back(start, size);
  return lines;
}

// One paragraph (no line break inside) in visual order, wrapped first when asked.
Utf16 ReorderParagraph(const Utf16& p_paragraph, std::size_t p_maxLineLength) {
  UErrorCode status = U_ZERO_ERROR;
  Bidi paragraph(ubidi_open());
  // The first strongly directional character sets the paragraph's direction, left-to-right if
  // there is none. ICU keeps a pointer to the text, so p_paragraph must outlive the Bidi objects.
  ubidi_setPara(paragraph.get(), p_paragraph.data(), static_cast<int32_t>(p_paragraph.size()), UBIDI_DEFAULT_LTR,
                nullptr, &status);
  if (U_FAILURE(status)) return p_paragraph;
  Utf16 out;
  bool first = true;
  // Lines are cut in logical order and reordered one by one; wrapping the reordered text would put
  // the end of a right-to-left sentence on the first line.
  for (const auto& [start, end] : WrapLines(p_paragraph, p_maxLineLength)) {
    if (!first) out += u'\n';
    first = false;
    // ubidi_setLine rejects an empty range, and that failure would discard the lines already
    // built.
    if (end <= start) continue;
    Bidi line(ubidi_open());
    ubidi_setLine(paragraph.get(), start, end, line.get(), &status);
    const int32_t length = end - start;
    Utf16 visual(static_cast<std::size_t>(length), u'\0');
    // Mirroring swaps paired characters such as brackets in right-to-left runs, so that they still
    // open and close correctly. It keeps the length, so a buffer of the line's size is enough.
    ubidi_writeReordered(line.get(), visual.data(), length, UBIDI_DO_MIRRORING, &status);
    if (U_FAILURE(status)) return p_paragraph;
    out += visual;
  }
  return out;
}

}  // namespace

bool HasRightToLeftText(std::string_view p_utf8) {
  const Utf16 text = ToUtf16(p_utf8);
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 code = 0;
    // U16_NEXT moves i past one or two units, which is why the loop header has no increment.
    U16_NEXT(text.data(), i, length, code);
    const UCharDirection direction = u_charDirection(code);
    if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

std::string FixForRightToLeft(std::string_view p_utf8, const RightToLeftOptions& p_options) {
  // Text without right-to-left letters returns byte for byte, so maxLineLength does not wrap it
  // either.
  if (!HasRightToLeftText(p_utf8)) return std::string(p_utf8);
  Utf16 text = ToUtf16(p_utf8);
  if (!p_options.ignoreNumbers) {
    // European digits change to Arabic-Indic ones when the last strong character before them is an
    // Arabic letter, or when none precedes them; after a Latin letter they stay.
    text = Shape(text, U_SHAPE_DIGITS_ALEN2AN_INIT_AL | U_SHAPE_DIGIT_TYPE_AN);
  }
  // Lam and alef may join into one character, so the text can shrink; the wrap limit counts the
  // shaped units.
  text = Shape(text, U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK);

  Utf16 out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(u'\n', start);
    // For the last paragraph end is npos, and substr cuts the oversized count to what remains.
    out += ReorderParagraph(text.substr(start, end - start), p_options.maxLineLength);
    if (end == Utf16::npos) break;
    out += u'\n';
    start = end + 1;
  }
  return ToUtf8(out);
}

}  // namespace Localization
