/*
 * Chooses a font for each run of text, opens it on first use and measures text with it. A run goes
 * through FontFor to the Latin or the CJK branch of Impl, and both end in Open, which owns every
 * font handle until Impl is destroyed. A font that cannot be opened travels on as nullptr, and
 * each measuring method has its own answer for that. Measuring can add to the shared caches, and
 * nothing here locks them.
 */
#include "platform/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "platform/engine/Log.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

namespace {

constexpr const char* kNotoFolder = "/usr/share/fonts/opentype/noto";

// The faces for Latin scripts, in the order they are preferred: Inter is the UI face; DejaVu Sans
// stands in on a system without it. Files by style: normal, bold, italic, bold italic.
struct LatinFamily {
  const char* name;
  const char* folder;
  std::array<const char*, 4> files;
};
constexpr std::array<LatinFamily, 2> kLatinFamilies{{
    {kUiFontFamily,
     "/usr/share/fonts/opentype/inter",
     {"Inter-Regular.otf", "Inter-Bold.otf", "Inter-Italic.otf", "Inter-BoldItalic.otf"}},
    {"DejaVu Sans",
     "/usr/share/fonts/truetype/dejavu",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
}};

bool IsBold(FontStyle p_style) { return p_style == FontStyle::Bold || p_style == FontStyle::BoldAndItalic; }
bool IsItalic(FontStyle p_style) { return p_style == FontStyle::Italic || p_style == FontStyle::BoldAndItalic; }

// Face index of each CJK language in the Noto Sans CJK collection.
long FaceIndex(CjkFace p_face) {
  switch (p_face) {
    case CjkFace::Japanese:
      return 0;
    case CjkFace::SimplifiedChinese:
      return 2;
    case CjkFace::TraditionalChinese:
      return 3;
  }
  return 0;
}

// One CJK character is enough to send the whole run to the CJK font. NextCodePoint moves the
// position on, so the loop has no step of its own; an empty run counts as Latin.
bool HasCjk(std::string_view p_utf8) {
  for (std::size_t at = 0; at < p_utf8.size();) {
    if (IsCjk(NextCodePoint(p_utf8, at))) return true;
  }
  return false;
}

}  // namespace

struct SdlFonts::Impl {
  SdlLibraries libraries;
  // Empty means the default folder of each family. When set, it replaces the Latin and the Noto
  // folders alike, so all the files must lie directly in it.
  std::string folder;
  // (file, face index, pixel size, synthetic style) -> font
  std::map<std::tuple<std::string, long, int, int>, TTF_Font*> open;
  // Paths already logged as failing: a missing file asked for at 16 and 24 pixels leaves two null
  // entries in the font cache but one error in the log.
  std::set<std::string> reported;
  // Family name -> the family that draws it, found once.
  std::map<std::string, const LatinFamily*> families;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  // The body runs before the members are destroyed, so SDL2_ttf is still initialised while the
  // fonts close.
  ~Impl() {
    for (auto& [key, font] : open) {
      if (font) TTF_CloseFont(font);
    }
  }

  std::string Path(const char* p_default, const std::string& p_file) const {
    return (std::filesystem::path(folder.empty() ? p_default : folder) / p_file).string();
  }

  // A failed open is cached as nullptr too, so the file is not tried again for that key while this
  // object lives.
  TTF_Font* Open(const std::string& p_path, long p_index, int p_pixels, int p_style) {
    const auto key = std::make_tuple(p_path, p_index, p_pixels, p_style);
    if (auto found = open.find(key); found != open.end()) return found->second;
    TTF_Font* font = libraries.ok() ? TTF_OpenFontIndex(p_path.c_str(), p_pixels, p_index) : nullptr;
    if (!font) {
      if (reported.insert(p_path).second) {
        Log::Error("Font '" + p_path + "' cannot be opened (" + TTF_GetError() + "); its texts are not drawn.");
      }
    } else {
      // The style is state of the handle itself. It is part of the key so that upright and slanted
      // CJK text, which share a file, do not change each other.
      TTF_SetFontStyle(font, p_style);
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    open.emplace(key, font);
    return font;
  }

  std::string Path(const LatinFamily& p_family, std::size_t p_style) const {
    return Path(p_family.folder, p_family.files[p_style]);
  }

  // The family named, when it is installed; else the first installed one (a warning for a name
  // that is not known, an error when none is there).
  const LatinFamily& FamilyFor(const std::string& p_name) {
    // Remembering the answer also keeps FindFamily's messages to one per name.
    if (auto found = families.find(p_name); found != families.end()) return *found->second;
    const LatinFamily& chosen = FindFamily(p_name);
    families.emplace(p_name, &chosen);
    return chosen;
  }

  // Only the regular file is checked, so a missing bold one shows up later, in Open. With both
  // families installed, "DejaVu Sans" passes over Inter and returns the second entry, while an
  // unknown name gets Inter.
  const LatinFamily& FindFamily(const std::string& p_name) {
    const LatinFamily* installed = nullptr;
    for (const LatinFamily& family : kLatinFamilies) {
      if (!std::filesystem::exists(Path(family, 0))) continue;
      if (p_name == family.name) return family;
      if (!installed) installed = &family;
    }
    if (!installed) {
      Log::Error("No font for Latin scripts is installed (" + std::string(kLatinFamilies.front().folder) +
                 "); texts are not drawn.");
      return kLatinFamilies.front();
    }
    const bool known = std::any_of(kLatinFamilies.begin(), kLatinFamilies.end(),
                                   [&](const LatinFamily& p_family) { return p_name == p_family.name; });
    Log::Warning("Font family '" + p_name + "' is not " + (known ? "installed" : "known") + "; " + installed->name +
                 " draws it.");
    return *installed;
  }

  TTF_Font* Latin(const FontSpec& p_font) {
    // Matches the order of the files array: bold adds 1 and italic 2, so bold italic is 3.
    const std::size_t style = (IsBold(p_font.style) ? 1 : 0) + (IsItalic(p_font.style) ? 2 : 0);
    return Open(Path(FamilyFor(p_font.family), style), 0, p_font.pixelSize, TTF_STYLE_NORMAL);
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

// The handle stays owned by the cache; callers must not close it.
void* SdlFonts::FontFor(const FontSpec& p_font, std::string_view p_utf8) {
  return HasCjk(p_utf8) ? impl_->Cjk(p_font) : impl_->Latin(p_font);
}

float SdlFonts::Width(const FontSpec& p_font, std::string_view p_utf8) {
  if (p_utf8.empty()) return 0;
  auto* font = static_cast<TTF_Font*>(FontFor(p_font, p_utf8));
  int width = 0, height = 0;
  // A string_view need not end in a zero, which SDL2_ttf's C string needs.
  const std::string text(p_utf8);
  // The estimate counts bytes, not characters: 5 bytes at 20 pixels give 55.
  if (!font || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
    // Without the font, an estimate keeps layouts defined.
    return static_cast<float>(p_font.pixelSize) * 0.55f * static_cast<float>(text.size());
  }
  return static_cast<float>(width);
}

float SdlFonts::LineHeight(const FontSpec& p_font) {
  // The Latin font sets the height even for lines with CJK runs, so mixed lines keep even spacing.
  TTF_Font* font = impl_->Latin(p_font);
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(p_font.pixelSize) * 1.2f;
}

int SdlFonts::BaselineShift(const FontSpec& p_font, std::string_view p_utf8) {
  auto* run = static_cast<TTF_Font*>(FontFor(p_font, p_utf8));
  TTF_Font* line = impl_->Latin(p_font);
  // Equal pointers mean the same cached font, hence the same baseline.
  if (!run || !line || run == line) return 0;
  // With ascents of 19 for the line and 23 for the run, the result is -4: the run moves up.
  return TTF_FontAscent(line) - TTF_FontAscent(run);
}

bool SdlFonts::Covers(const FontSpec& p_font, std::string_view p_utf8) {
  auto* font = static_cast<TTF_Font*>(FontFor(p_font, p_utf8));
  if (!font) return false;
  for (std::size_t at = 0; at < p_utf8.size();) {
    const char32_t code = NextCodePoint(p_utf8, at);
    // Line breaks and tabs need no glyph of their own.
    if (code == U'\n' || code == U'\t') continue;
    if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(code))) return false;
  }
  return true;
}

}  // namespace Engine
