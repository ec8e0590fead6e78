// The fonts of the SDL backend: Inter for Latin scripts (DejaVu Sans where Inter is not
// installed), Noto Sans CJK (with the face of the language: Japanese, Simplified or Traditional
// Chinese) for runs with Chinese or Japanese characters. SDL2_ttf has no fallback between fonts,
// so each run of text picks its font here, for measuring and for drawing alike. Opened fonts are
// kept per file, face and size.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/TextMetrics.h"

namespace Engine {

class SdlFonts final : public ITextMetrics {
 public:
  // Font files are looked up in p_fontFolder when given, else in the Debian font folders.
  explicit SdlFonts(std::string p_fontFolder = {});
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  float Width(const FontSpec& p_font, std::string_view p_utf8) override;
  float LineHeight(const FontSpec& p_font) override;

  // The opened font (a TTF_Font*) that draws this run; nullptr when its file is missing.
  void* FontFor(const FontSpec& p_font, std::string_view p_utf8);
  // Pixels to move a run down so that its baseline meets the line's (a CJK run in a Latin line).
  int BaselineShift(const FontSpec& p_font, std::string_view p_utf8);
  // True when the font chosen for the run has a glyph for every character of it.
  bool Covers(const FontSpec& p_font, std::string_view p_utf8);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
