#include "platform/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "platform/engine/Log.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

namespace {

constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kNotoFolder = "/usr/share/fonts/opentype/noto";

bool IsBold(FontStyle p_style) { return p_style == FontStyle::Bold || p_style == FontStyle::BoldAndItalic; }
bool IsItalic(FontStyle p_style) { return p_style == FontStyle::Italic || p_style == FontStyle::BoldAndItalic; }

// Face index of each CJK language in the Noto Sans CJK collection.
long FaceIndex(CjkFace p_face) {
  switch (p_face) {
    case CjkFace::Japanese: return 0;
    case CjkFace::SimplifiedChinese: return 2;
    case CjkFace::TraditionalChinese: return 3;
  }
  return 0;
}

bool HasCjk(std::string_view p_utf8) {
  for (std::size_t at = 0; at < p_utf8.size();) {
    if (IsCjk(NextCodePoint(p_utf8, at))) return true;
  }
  return false;
}

}  // namespace

struct SdlFonts::Impl {
  SdlLibraries libraries;
  std::string folder;
  // (file, face index, pixel size, synthetic style) -> font
  std::map<std::tuple<std::string, long, int, int>, TTF_Font*> open;
  std::set<std::string> reported;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    for (auto& [key, font] : open) {
      if (font) TTF_CloseFont(font);
    }
  }

  std::string Path(const char* p_default, const std::string& p_file) const {
    return (std::filesystem::path(folder.empty() ? p_default : folder) / p_file).string();
  }

  TTF_Font* Open(const std::string& p_path, long p_index, int p_pixels, int p_style) {
    const auto key = std::make_tuple(p_path, p_index, p_pixels, p_style);
    if (auto found = open.find(key); found != open.end()) return found->second;
    TTF_Font* font = libraries.ok() ? TTF_OpenFontIndex(p_path.c_str(), p_pixels, p_index) : nullptr;
    if (!font) {
      if (reported.insert(p_path).second) {
        Log::Error("Font '" + p_path + "' cannot be opened (" + TTF_GetError() + "); its texts are not drawn.");
      }
    } else {
      TTF_SetFontStyle(font, p_style);
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    open.emplace(key, font);
    return font;
  }

  TTF_Font* Latin(const FontSpec& p_font) {
    if (p_font.family != "DejaVu Sans" && reported.insert("family:" + p_font.family).second) {
      Log::Warning("Font family '" + p_font.family + "' is not known; DejaVu Sans draws it.");
    }
    const bool bold = IsBold(p_font.style), italic = IsItalic(p_font.style);
    const std::string file = bold && italic ? "DejaVuSans-BoldOblique.ttf"
                             : bold         ? "DejaVuSans-Bold.ttf"
                             : italic       ? "DejaVuSans-Oblique.ttf"
                                            : "DejaVuSans.ttf";
    return Open(Path(kDejaVuFolder, file), 0, p_font.pixelSize, TTF_STYLE_NORMAL);
  }

  TTF_Font* Cjk(const FontSpec& p_font) {
    const std::string file = IsBold(p_font.style) ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc";
    // The collection has no oblique faces: italics are slanted by SDL2_ttf.
    return Open(Path(kNotoFolder, file), FaceIndex(p_font.cjkFace), p_font.pixelSize,
                IsItalic(p_font.style) ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
  }
};

SdlFonts::SdlFonts(std::string p_fontFolder) : impl_(std::make_unique<Impl>()) {
  impl_->folder = std::move(p_fontFolder);
}
SdlFonts::~SdlFonts() = default;

void* SdlFonts::FontFor(const FontSpec& p_font, std::string_view p_utf8) {
  return HasCjk(p_utf8) ? impl_->Cjk(p_font) : impl_->Latin(p_font);
}

float SdlFonts::Width(const FontSpec& p_font, std::string_view p_utf8) {
  if (p_utf8.empty()) return 0;
  auto* font = static_cast<TTF_Font*>(FontFor(p_font, p_utf8));
  int width = 0, height = 0;
  const std::string text(p_utf8);
  if (!font || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
    // Without the font, an estimate keeps layouts defined.
    return static_cast<float>(p_font.pixelSize) * 0.55f * static_cast<float>(text.size());
  }
  return static_cast<float>(width);
}

float SdlFonts::LineHeight(const FontSpec& p_font) {
  TTF_Font* font = impl_->Latin(p_font);
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(p_font.pixelSize) * 1.2f;
}

int SdlFonts::BaselineShift(const FontSpec& p_font, std::string_view p_utf8) {
  auto* run = static_cast<TTF_Font*>(FontFor(p_font, p_utf8));
  TTF_Font* line = impl_->Latin(p_font);
  if (!run || !line || run == line) return 0;
  return TTF_FontAscent(line) - TTF_FontAscent(run);
}

bool SdlFonts::Covers(const FontSpec& p_font, std::string_view p_utf8) {
  auto* font = static_cast<TTF_Font*>(FontFor(p_font, p_utf8));
  if (!font) return false;
  for (std::size_t at = 0; at < p_utf8.size();) {
    const char32_t code = NextCodePoint(p_utf8, at);
    if (code == U'\n' || code == U'\t') continue;
    if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(code))) return false;
  }
  return true;
}

}  // namespace Engine
