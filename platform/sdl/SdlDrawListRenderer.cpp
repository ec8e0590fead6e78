#include "platform/sdl/SdlDrawListRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/Texture.h"
#include "platform/sdl/SdlFonts.h"

namespace Engine {

namespace {

Uint8 Byte(float p_channel) { return Color::ToByte(p_channel); }

SDL_FRect ToSdl(const Rect& p_rect) { return {p_rect.x, p_rect.y, p_rect.width, p_rect.height}; }

// Edges rounded to whole pixels, so that pieces which meet in the list (the nine slices of a
// rounded card) also meet on screen: rounding position and size apart leaves one-pixel seams.
SDL_FRect ToSdlSnapped(const Rect& p_rect) {
  const float left = std::round(p_rect.x), top = std::round(p_rect.y);
  return {left, top, std::round(p_rect.xMax()) - left, std::round(p_rect.yMax()) - top};
}

SDL_Rect ToSdlInt(const Rect& p_rect) {
  const int left = static_cast<int>(std::floor(p_rect.x)), top = static_cast<int>(std::floor(p_rect.y));
  const int right = static_cast<int>(std::ceil(p_rect.xMax())), bottom = static_cast<int>(std::ceil(p_rect.yMax()));
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool Overlap(const Rect& p_a, const Rect& p_b) {
  return p_a.x < p_b.xMax() && p_b.x < p_a.xMax() && p_a.y < p_b.yMax() && p_b.y < p_a.yMax();
}

struct UploadedTexture {
  Ref<Texture> owner;
  SDL_Texture* texture = nullptr;
  std::uint64_t version = 0;
  long long lastFrame = 0;
};

struct RasterisedText {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  int shift = 0;
  long long lastFrame = 0;
};

using TextKey = std::tuple<std::string, std::string, int, int, int>;  // text, family, size, style, face

}  // namespace

struct SdlDrawListRenderer::Impl {
  SDL_Renderer* renderer;
  SdlFonts& fonts;
  SdlDrawStats& stats;
  long long frame = 0;
  std::unordered_map<const Texture*, UploadedTexture> textures;
  std::map<TextKey, RasterisedText> texts;
  std::vector<Rect> clips;

  Impl(SDL_Renderer* p_renderer, SdlFonts& p_fonts, SdlDrawStats& p_stats)
      : renderer(p_renderer), fonts(p_fonts), stats(p_stats) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    for (auto& [key, entry] : textures) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : texts) SDL_DestroyTexture(entry.texture);
  }

  SDL_Texture* Upload(const Texture& p_texture) {
    UploadedTexture& entry = textures[&p_texture];
    // Another texture may now live at the address of a destroyed one.
    if (entry.texture && entry.owner.Get() != &p_texture) {
      SDL_DestroyTexture(entry.texture);
      entry = {};
    }
    if (!entry.texture) {
      if (p_texture.width() <= 0 || p_texture.height() <= 0) return nullptr;
      entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p_texture.width(),
                                        p_texture.height());
      if (!entry.texture) {
        Log::Error(std::string("Texture upload failed: ") + SDL_GetError());
        return nullptr;
      }
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): a Ref holds a mutable pointer; the cache only watches it live
      entry.owner = const_cast<Texture*>(&p_texture);
      entry.version = 0;
    }
    if (entry.version != p_texture.version()) {
      SDL_UpdateTexture(entry.texture, nullptr, p_texture.pixels().data(), p_texture.width() * 4);
      SDL_SetTextureScaleMode(entry.texture,
                              p_texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      entry.version = p_texture.version();
      ++stats.textureUploads;
    }
    entry.lastFrame = frame;
    return entry.texture;
  }

  RasterisedText* Rasterise(const DrawCommand& p_command) {
    const FontSpec& font = p_command.font;
    const TextKey key{p_command.text, font.family, font.pixelSize, static_cast<int>(font.style),
                      static_cast<int>(font.cjkFace)};
    auto found = texts.find(key);
    if (found == texts.end()) {
      RasterisedText entry;
      auto* ttf = static_cast<TTF_Font*>(fonts.FontFor(font, p_command.text));
      if (ttf) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(ttf, p_command.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface) {
          entry.texture = SDL_CreateTextureFromSurface(renderer, surface);
          entry.width = surface->w;
          entry.height = surface->h;
          SDL_FreeSurface(surface);
          if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
        entry.shift = fonts.BaselineShift(font, p_command.text);
      }
      ++stats.textRasterisations;
      found = texts.emplace(key, entry).first;
    }
    found->second.lastFrame = frame;
    return &found->second;
  }

  void ApplyClip() {
    if (clips.empty()) {
      SDL_RenderSetClipRect(renderer, nullptr);
      return;
    }
    const SDL_Rect clip = ToSdlInt(clips.back());
    SDL_RenderSetClipRect(renderer, &clip);
  }

  void Draw(const DrawCommand& p_command) {
    const Color& c = p_command.color;
    switch (p_command.op) {
      case DrawOp::FillRect: {
        // An opaque fill needs no blending, which the software renderer does much faster.
        SDL_SetRenderDrawBlendMode(renderer, c.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
        const SDL_FRect rect = ToSdl(p_command.rect);
        SDL_RenderFillRectF(renderer, &rect);
        break;
      }
      case DrawOp::Image: {
        SDL_Texture* texture = p_command.texture ? Upload(*p_command.texture) : nullptr;
        if (!texture) break;
        const auto w = static_cast<float>(p_command.texture->width());
        const auto h = static_cast<float>(p_command.texture->height());
        const SDL_Rect source{static_cast<int>(std::lround(p_command.uv.x * w)),
                              static_cast<int>(std::lround(p_command.uv.y * h)),
                              static_cast<int>(std::lround(p_command.uv.width * w)),
                              static_cast<int>(std::lround(p_command.uv.height * h))};
        if (source.w <= 0 || source.h <= 0) break;
        SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
        SDL_SetTextureAlphaMod(texture, Byte(c.a));
        const SDL_FRect target = ToSdlSnapped(p_command.rect);
        SDL_RenderCopyF(renderer, texture, &source, &target);
        break;
      }
      case DrawOp::Text: {
        RasterisedText* text = Rasterise(p_command);
        if (!text->texture) break;
        SDL_SetTextureColorMod(text->texture, Byte(c.r), Byte(c.g), Byte(c.b));
        SDL_SetTextureAlphaMod(text->texture, Byte(c.a));
        const SDL_FRect target{p_command.rect.x, p_command.rect.y + static_cast<float>(text->shift),
                               static_cast<float>(text->width), static_cast<float>(text->height)};
        SDL_RenderCopyF(renderer, text->texture, nullptr, &target);
        break;
      }
      case DrawOp::PushClip:
        clips.push_back(clips.empty() ? p_command.rect : Rect::Intersect(clips.back(), p_command.rect));
        ApplyClip();
        break;
      case DrawOp::PopClip:
        if (!clips.empty()) clips.pop_back();
        ApplyClip();
        break;
      case DrawOp::Triangles: {
        SDL_Texture* texture = p_command.texture ? Upload(*p_command.texture) : nullptr;
        std::vector<SDL_Vertex> vertices;
        vertices.reserve(p_command.vertices.size());
        for (const DrawVertex& v : p_command.vertices) {
          vertices.push_back({{v.position.x, v.position.y},
                              {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                              {v.uv.x, v.uv.y}});
        }
        if (!vertices.empty()) {
          SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
        }
        break;
      }
    }
  }

  void DropUnused() {
    for (auto it = texts.begin(); it != texts.end();) {
      if (frame - it->second.lastFrame > kTextKeepFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.owner.IsMissing()) {
        SDL_DestroyTexture(it->second.texture);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }
};

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* p_renderer, SdlFonts& p_fonts)
    : impl_(std::make_unique<Impl>(p_renderer, p_fonts, stats_)) {}
SdlDrawListRenderer::~SdlDrawListRenderer() = default;

void SdlDrawListRenderer::Execute(const DrawList& p_list, const Rect* p_clip) {
  ++impl_->frame;
  impl_->clips.clear();
  if (p_clip) impl_->clips.push_back(*p_clip);
  impl_->ApplyClip();
  for (const DrawCommand& command : p_list.commands) {
    // In software each pixel a picture covers costs, seen or not: a fully transparent one or one
    // wholly outside the part redrawn is left out.
    const bool picture = command.op == DrawOp::FillRect || command.op == DrawOp::Image || command.op == DrawOp::Text;
    if (picture && command.color.a <= 0) continue;
    const bool boxed = command.op == DrawOp::FillRect || command.op == DrawOp::Image;
    if (p_clip && boxed && !Overlap(command.rect, *p_clip)) continue;
    impl_->Draw(command);
    ++stats_.commandsDrawn;
  }
  impl_->clips.clear();
  impl_->ApplyClip();
  if (impl_->frame % 60 == 0) impl_->DropUnused();
}

void SdlDrawListRenderer::ExecuteFrame(const DrawList& p_list, const Color& p_background, const Rect* p_damage) {
  SDL_Renderer* renderer = impl_->renderer;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, Color::ToByte(p_background.r), Color::ToByte(p_background.g),
                         Color::ToByte(p_background.b), Color::ToByte(p_background.a));
  SDL_RenderSetClipRect(renderer, nullptr);
  if (!p_damage) {
    SDL_RenderClear(renderer);
    Execute(p_list);
    return;
  }
  // Whole pixels around the damage, so that no half-covered edge keeps the old frame.
  const int left = static_cast<int>(std::floor(p_damage->x));
  const int top = static_cast<int>(std::floor(p_damage->y));
  const SDL_Rect clip{left, top, static_cast<int>(std::ceil(p_damage->xMax())) - left,
                      static_cast<int>(std::ceil(p_damage->yMax())) - top};
  SDL_RenderSetClipRect(renderer, &clip);
  SDL_RenderFillRect(renderer, &clip);
  const Rect region{static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                    static_cast<float>(clip.h)};
  Execute(p_list, &region);
}

}  // namespace Engine
