#include "platform/ui/TextLayout.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>

#include "platform/engine/Utf8.h"

namespace Engine {

char32_t NextCodePoint(std::string_view p_utf8, std::size_t& p_at) {
  const Utf8Char read = ReadUtf8(p_utf8, p_at);
  if (!read.wellFormed) {
    ++p_at;  // each bad byte is one U+FFFD, as it is drawn
    return 0xFFFD;
  }
  p_at += read.length;
  return read.point;
}

bool IsCjk(char32_t p_code) {
  return (p_code >= 0x2E80 && p_code <= 0x9FFF) ||  // radicals, kana, CJK symbols, unified ideographs
         (p_code >= 0xAC00 && p_code <= 0xD7AF) ||  // Hangul
         (p_code >= 0xF900 && p_code <= 0xFAFF) ||  // compatibility ideographs
         (p_code >= 0xFF00 && p_code <= 0xFFEF) ||  // full-width forms
         (p_code >= 0x20000 && p_code <= 0x3134F);
}

namespace {

bool IsHiragana(char32_t p_code) { return p_code >= 0x3041 && p_code <= 0x309F; }
bool IsSpace(char32_t p_code) { return p_code == U' ' || p_code == U'\t'; }
// A letter of Japanese words (kana or kanji), not a mark.
bool IsJapaneseLetter(char32_t p_code) {
  return (p_code >= 0x3041 && p_code <= 0x30FF && p_code != 0x30FB) || (p_code >= 0x3400 && p_code <= 0x9FFF);
}

// The ICU locale of a language's line breaking: strict line-start rules for Japanese and Chinese
// (no line begins with a closing mark, a small kana or the long-vowel mark), and Japanese broken
// between phrases rather than between any two characters.
std::string IcuLocale(std::string_view p_language) {
  if (p_language == "ja") return "ja@lb=strict;lw=phrase";
  if (p_language.starts_with("zh")) return std::string(p_language) + "@lb=strict";
  return std::string(p_language);
}

// The line and word iterators of a locale, made once (their rules take a while to load); the
// layout runs on the main thread only.
struct Breakers {
  std::unique_ptr<icu::BreakIterator> line;
  std::unique_ptr<icu::BreakIterator> word;
};
Breakers& BreakersFor(std::string_view p_language) {
  static std::map<std::string, Breakers, std::less<>> made;
  const auto found = made.find(p_language);
  if (found != made.end()) return found->second;
  const icu::Locale locale(IcuLocale(p_language).c_str());
  UErrorCode status = U_ZERO_ERROR;
  Breakers breakers;
  breakers.line.reset(icu::BreakIterator::createLineInstance(locale, status));
  status = U_ZERO_ERROR;
  breakers.word.reset(icu::BreakIterator::createWordInstance(locale, status));
  return made.emplace(std::string(p_language), std::move(breakers)).first->second;
}

// Pieces that may not be split, from ICU's line breaks for the text's language: Latin words
// break at spaces only (never inside "Wi-Fi"), Chinese between words, Japanese between phrases,
// and never before a hiragana that carries on the word before it (no break inside 動いています).
std::vector<std::string_view> Pieces(std::string_view p_paragraph, std::string_view p_language) {
  // The paragraph in UTF-16 for ICU, with the UTF-8 offset of each UTF-16 unit, and its code
  // points by UTF-8 offset (bad bytes read as U+FFFD, one by one, as they are drawn).
  icu::UnicodeString text;
  std::vector<std::size_t> utf8At;
  std::vector<char32_t> codes;
  std::vector<std::size_t> codeStarts;
  for (std::size_t at = 0; at < p_paragraph.size();) {
    const std::size_t before = at;
    const char32_t code = NextCodePoint(p_paragraph, at);
    const int32_t units = text.length();
    text.append(static_cast<UChar32>(code));
    for (int32_t i = units; i < text.length(); ++i) utf8At.push_back(before);
    codes.push_back(code);
    codeStarts.push_back(before);
  }
  utf8At.push_back(p_paragraph.size());
  std::vector<std::string_view> pieces;
  Breakers& breakers = BreakersFor(p_language);
  if (!breakers.line) {
    if (!p_paragraph.empty()) pieces.push_back(p_paragraph);
    return pieces;
  }
  breakers.line->setText(text);
  if (breakers.word) breakers.word->setText(text);
  const bool japanese = p_language == "ja";
  std::size_t start = 0;
  std::size_t code = 0;  // the first code point at or after the break
  for (int32_t unit = breakers.line->following(0); unit != icu::BreakIterator::DONE && unit < text.length();
       unit = breakers.line->next()) {
    const std::size_t at = utf8At[static_cast<std::size_t>(unit)];
    while (code < codeStarts.size() && codeStarts[code] < at) ++code;
    if (code == 0 || code >= codes.size()) continue;
    const char32_t before = codes[code - 1], after = codes[code];
    const bool cjk = IsCjk(before) && IsCjk(after);
    if (!cjk && !IsSpace(before) && !IsCjk(before) && !IsCjk(after)) continue;  // inside a Latin word
    if (cjk && !japanese && breakers.word && !breakers.word->isBoundary(unit)) continue;
    if (japanese && IsHiragana(after) && IsJapaneseLetter(before)) continue;
    pieces.push_back(p_paragraph.substr(start, at - start));
    start = at;
  }
  if (start < p_paragraph.size()) pieces.push_back(p_paragraph.substr(start));
  return pieces;
}

std::string_view TrimEnd(std::string_view p_text) {
  while (!p_text.empty() && (p_text.back() == ' ' || p_text.back() == '\t')) p_text.remove_suffix(1);
  return p_text;
}

// Moves whole lines off the front of p_line while it is wider than p_width, cutting between
// characters (at least one character a line).
void CutOverlong(ITextMetrics& p_metrics, const FontSpec& p_font, float p_width, std::string& p_line,
                 std::vector<std::string>& p_lines) {
  while (p_line.size() > 1 && p_metrics.Width(p_font, TrimEnd(p_line)) > p_width) {
    std::size_t fits = 0;
    for (std::size_t at = 0; at < p_line.size();) {
      std::size_t next = at;
      NextCodePoint(p_line, next);
      if (p_metrics.Width(p_font, std::string_view(p_line).substr(0, next)) > p_width) break;
      at = fits = next;
    }
    if (fits == 0) NextCodePoint(p_line, fits);
    if (fits >= TrimEnd(p_line).size()) return;
    p_lines.emplace_back(TrimEnd(std::string_view(p_line).substr(0, fits)));
    p_line.erase(0, fits);
  }
}

// One paragraph's lines, filled greedily; a last line of a single piece (a lone word: "du?",
// "PIN.") takes the piece before it along when the two still fit on it.
void WrapParagraph(ITextMetrics& p_metrics, const FontSpec& p_font, float p_room,
                   const std::vector<std::string_view>& p_pieces, std::vector<std::string>& p_out) {
  std::vector<std::string> lines;
  std::vector<std::size_t> firstPiece;  // of each line
  bool cut = false;
  std::string line;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < p_pieces.size(); ++i) {
    std::string candidate = line + std::string(p_pieces[i]);
    if (!line.empty() && p_metrics.Width(p_font, TrimEnd(candidate)) > p_room) {
      lines.emplace_back(TrimEnd(line));
      firstPiece.push_back(lineStart);
      candidate = std::string(p_pieces[i]);
      lineStart = i;
    }
    line = std::move(candidate);
    const std::size_t before = lines.size();
    CutOverlong(p_metrics, p_font, p_room, line, lines);
    if (lines.size() != before) {
      cut = true;
      firstPiece.resize(lines.size(), i);
    }
  }
  lines.emplace_back(TrimEnd(line));
  firstPiece.push_back(lineStart);
  const std::size_t count = lines.size();
  if (!cut && count >= 2 && firstPiece[count - 1] + 1 == p_pieces.size() &&
      firstPiece[count - 1] - firstPiece[count - 2] >= 2) {
    const std::size_t moved = firstPiece[count - 1] - 1;
    const std::string last = std::string(p_pieces[moved]) + std::string(p_pieces.back());
    if (p_metrics.Width(p_font, TrimEnd(last)) <= p_room) {
      std::string previous;
      for (std::size_t i = firstPiece[count - 2]; i < moved; ++i) previous += p_pieces[i];
      lines[count - 2] = std::string(TrimEnd(previous));
      lines[count - 1] = std::string(TrimEnd(last));
    }
  }
  for (std::string& each : lines) p_out.push_back(std::move(each));
}

// The paragraphs (split at hard breaks) and their pieces; the breaks do not depend on the size.
struct Paragraph {
  std::string_view text;
  std::vector<std::string_view> pieces;
};
std::vector<Paragraph> Paragraphs(std::string_view p_text, bool p_wrap, std::string_view p_language) {
  std::vector<Paragraph> paragraphs;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = std::min(p_text.find('\n', from), p_text.size());
    Paragraph paragraph{p_text.substr(from, end - from), {}};
    if (p_wrap) paragraph.pieces = Pieces(paragraph.text, p_language);
    paragraphs.push_back(std::move(paragraph));
    if (end == p_text.size()) break;
    from = end + 1;
  }
  return paragraphs;
}

std::vector<std::string> BreakLines(ITextMetrics& p_metrics, const FontSpec& p_font,
                                    const std::vector<Paragraph>& p_paragraphs, bool p_wrap, float p_width) {
  // A rectangle sized to a text's own width comes back from canvas units a hair narrower at
  // some scales: that text still fits on its line.
  const float room = p_width + 0.01f;
  std::vector<std::string> lines;
  for (const Paragraph& paragraph : p_paragraphs) {
    if (!p_wrap) {
      lines.emplace_back(TrimEnd(paragraph.text));
    } else {
      WrapParagraph(p_metrics, p_font, room, paragraph.pieces, lines);
    }
  }
  return lines;
}

// Spacing applies between lines, not after the last: three lines of 20 at spacing 1.5 take 20 + 20
// * 1.5 * 2 = 80.
float BlockHeight(float p_lineHeight, float p_spacing, std::size_t p_lines) {
  if (p_lines == 0) return 0;
  return p_lineHeight + p_lineHeight * p_spacing * static_cast<float>(p_lines - 1);
}

}  // namespace

TextLayoutResult LayoutText(ITextMetrics& p_metrics, std::string_view p_text, const TextSettings& p_settings,
                            const Rect& p_rect) {
  const bool wrap = p_settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  FontSpec font = p_settings.font;
  const std::vector<Paragraph> paragraphs = Paragraphs(p_text, wrap, p_settings.language);
  std::vector<std::string> lines;
  float lineHeight = 0;
  auto measure = [&](int p_pixels) {
    font.pixelSize = p_pixels;
    lines = BreakLines(p_metrics, font, paragraphs, wrap, p_rect.width);
    lineHeight = p_metrics.LineHeight(font);
  };
  auto fits = [&] {
    if (BlockHeight(lineHeight, p_settings.lineSpacing, lines.size()) > p_rect.height + 0.5f) return false;
    for (const auto& line : lines) {
      if (p_metrics.Width(font, line) > p_rect.width + 0.5f) return false;
    }
    return true;
  };
  if (p_settings.bestFit) {
    // The largest size in the range whose text fits, found by halving the range.
    int low = std::max(1, p_settings.bestFitMinPixels), high = std::max(low, p_settings.bestFitMaxPixels);
    while (low < high) {
      const int middle = (low + high + 1) / 2;
      measure(middle);
      if (fits()) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    measure(low);
  } else {
    measure(std::max(1, font.pixelSize));
  }

  TextLayoutResult result;
  result.pixelSize = font.pixelSize;
  result.height = BlockHeight(lineHeight, p_settings.lineSpacing, lines.size());
  std::size_t shown = lines.size();
  if (p_settings.verticalOverflow == VerticalWrapMode::Truncate) {
    while (shown > 0 && BlockHeight(lineHeight, p_settings.lineSpacing, shown) > p_rect.height + 0.5f) --shown;
  }
  const int alignment = static_cast<int>(p_settings.alignment);
  int column = alignment % 3;
  if (p_settings.rightToLeft) column = 2 - column;
  const int row = alignment / 3;
  const float blockHeight = BlockHeight(lineHeight, p_settings.lineSpacing, shown);
  float top = p_rect.y;
  if (row == 1) top += (p_rect.height - blockHeight) / 2;
  if (row == 2) top += p_rect.height - blockHeight;
  for (std::size_t i = 0; i < shown; ++i) {
    const float width = p_metrics.Width(font, lines[i]);
    result.width = std::max(result.width, width);
    float left = p_rect.x;
    if (column == 1) left += (p_rect.width - width) / 2;
    if (column == 2) left += p_rect.width - width;
    const float y = top + lineHeight * p_settings.lineSpacing * static_cast<float>(i);
    result.lines.push_back({lines[i], {std::round(left), std::round(y), width, lineHeight}});
  }
  return result;
}

}  // namespace Engine
