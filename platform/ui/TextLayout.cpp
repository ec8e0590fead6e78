#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Engine {

char32_t NextCodePoint(std::string_view p_utf8, std::size_t& p_at) {
  const auto byte = [&](std::size_t p_i) { return static_cast<unsigned char>(p_utf8[p_i]); };
  const unsigned char lead = byte(p_at);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || p_at + static_cast<std::size_t>(length) > p_utf8.size()) {
    ++p_at;
    return 0xFFFD;
  }
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(p_at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++p_at;
      return 0xFFFD;
    }
    code = (code << 6) | (next & 0x3F);
  }
  p_at += static_cast<std::size_t>(length);
  return code;
}

bool IsCjk(char32_t p_code) {
  return (p_code >= 0x2E80 && p_code <= 0x9FFF) ||   // radicals, kana, CJK symbols, unified ideographs
         (p_code >= 0xAC00 && p_code <= 0xD7AF) ||   // Hangul
         (p_code >= 0xF900 && p_code <= 0xFAFF) ||   // compatibility ideographs
         (p_code >= 0xFF00 && p_code <= 0xFFEF) ||   // full-width forms
         (p_code >= 0x20000 && p_code <= 0x3134F);
}

namespace {

// The CJK marks that may not begin a line (commas, full stops, closing brackets, the long-vowel mark).
bool IsLineStartForbidden(char32_t p_code) {
  constexpr std::u32string_view kMarks = U"\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF09\u300D\u300F\u3011\u3015\u3009\u300B\uFF1A\uFF1B\u30FC\u30FB";
  return kMarks.find(p_code) != std::u32string_view::npos;
}

// Pieces that may not be split: a word with its trailing spaces, or one CJK character (with the
// closing punctuation that follows it).
std::vector<std::string_view> Pieces(std::string_view p_paragraph) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0, at = 0;
  bool inSpaces = false;
  while (at < p_paragraph.size()) {
    const std::size_t before = at;
    const char32_t code = NextCodePoint(p_paragraph, at);
    const bool space = code == U' ' || code == U'\t';
    if (IsCjk(code)) {
      if (before > start) {
        pieces.push_back(p_paragraph.substr(start, before - start));
        start = before;
      }
      // Closing punctuation never starts a line: it stays with what comes before it.
      if (IsLineStartForbidden(code) && !pieces.empty()) {
        const std::size_t from = static_cast<std::size_t>(pieces.back().data() - p_paragraph.data());
        pieces.back() = p_paragraph.substr(from, at - from);
        start = at;
        inSpaces = false;
        continue;
      }
      pieces.push_back(p_paragraph.substr(before, at - before));
      start = at;
      inSpaces = false;
      continue;
    }
    if (!space && inSpaces) {
      pieces.push_back(p_paragraph.substr(start, before - start));
      start = before;
    }
    inSpaces = space;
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
    p_lines.emplace_back(p_line.substr(0, fits));
    p_line.erase(0, fits);
  }
}

std::vector<std::string> BreakLines(ITextMetrics& p_metrics, const FontSpec& p_font, std::string_view p_text,
                                    bool p_wrap, float p_width) {
  // A rectangle sized to a text's own width comes back from canvas units a hair narrower at
  // some scales: that text still fits on its line.
  const float room = p_width + 0.01f;
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = std::min(p_text.find('\n', from), p_text.size());
    const std::string_view paragraph = p_text.substr(from, end - from);
    if (!p_wrap) {
      lines.emplace_back(TrimEnd(paragraph));
    } else {
      std::string line;
      for (std::string_view piece : Pieces(paragraph)) {
        std::string candidate = line + std::string(piece);
        if (!line.empty() && p_metrics.Width(p_font, TrimEnd(candidate)) > room) {
          lines.emplace_back(TrimEnd(line));
          candidate = std::string(piece);
        }
        line = std::move(candidate);
        CutOverlong(p_metrics, p_font, room, line, lines);
      }
      lines.emplace_back(TrimEnd(line));
    }
    if (end == p_text.size()) break;
    from = end + 1;
  }
  return lines;
}

float BlockHeight(float p_lineHeight, float p_spacing, std::size_t p_lines) {
  if (p_lines == 0) return 0;
  return p_lineHeight + p_lineHeight * p_spacing * static_cast<float>(p_lines - 1);
}

}  // namespace

TextLayoutResult LayoutText(ITextMetrics& p_metrics, std::string_view p_text, const TextSettings& p_settings,
                            const Rect& p_rect) {
  const bool wrap = p_settings.horizontalOverflow == HorizontalWrapMode::Wrap;
  FontSpec font = p_settings.font;
  std::vector<std::string> lines;
  float lineHeight = 0;
  auto measure = [&](int p_pixels) {
    font.pixelSize = p_pixels;
    lines = BreakLines(p_metrics, font, p_text, wrap, p_rect.width);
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
