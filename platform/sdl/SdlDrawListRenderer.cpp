#include "platform/sdl/SdlDrawListRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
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
  // A piece from 0.4 to 10.6 becomes 0 to 11, and its neighbour starting at 10.6 also starts at
  // 11. Rounding the width of 10.2 by itself would give 10 and leave column 10 bare.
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
  bool opaque = false;       // every pixel's alpha is 255
  bool uniformRows = false;  // every row one colour (a vertical gradient)
};

bool Opaque(const std::vector<std::uint8_t>& p_rgba) {
  for (std::size_t i = 3; i < p_rgba.size(); i += 4) {
    if (p_rgba[i] != 255) return false;
  }
  return true;
}

bool UniformRows(const std::vector<std::uint8_t>& p_rgba, int p_width) {
  const auto row = static_cast<std::size_t>(p_width) * 4;
  for (std::size_t start = 0; start + row <= p_rgba.size(); start += row) {
    for (std::size_t i = start + 4; i < start + row; ++i) {
      if (p_rgba[i] != p_rgba[i - 4]) return false;
    }
  }
  return true;
}

// A text whose font or rasterising failed is kept too, with a null texture: it is then skipped
// when drawn and not tried again until it is dropped.
struct RasterisedText {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  int shift = 0;
  long long lastFrame = 0;
};

using TextKey = std::tuple<std::string, std::string, int, int, int>;  // text, family, size, style, face

// A picture drawn at another size than its texture's is drawn from a copy stretched whole to that
// size and tinted with its colour, blitted one to one. SDL stretches a clipped blit from the
// clipped part alone, with a step that differs from the whole blit's: a partial redraw sampled
// the picture a pixel off where it met the pixels of the frame before (a seam at the edge of the
// redrawn part); the copy gives a clipped draw exactly the pixels of a whole one. It is also what
// makes the software path cheap: SDL stretched the picture again on every draw (into a picture
// of the drawn size, as here), then blended it through its slowest, tinting blitter; a copy that
// keeps its size and colour is made once, and a blit without a tint takes SDL's fast one.
struct StretchedTexture {
  Ref<Texture> owner;
  SDL_Texture* texture = nullptr;
  long long lastFrame = 0;
  std::size_t bytes = 0;
};

// texture, its version, the source rectangle (x, y, w, h), the size drawn (w, h), linear or not,
// and the tint (r, g, b, a bytes, as one number)
using StretchKey = std::tuple<const Texture*, std::uint64_t, int, int, int, int, int, int, bool, std::uint32_t>;

// The copies kept beyond the frames that draw them, at most (a screen's background is 8 MB at
// 1080 x 1920; the glow that breathes with the voice gets a new size and opacity every frame).
constexpr std::size_t kStretchedBytes = 4u << 20;
// The scratch picture kept between stretches, at most.
constexpr std::size_t kScratchBytes = 4u << 20;
// Larger pictures are drawn stretched by SDL as before.
constexpr long long kLargestStretched = 4096LL * 4096;

}  // namespace

struct SdlDrawListRenderer::Impl {
  SDL_Renderer* renderer;
  SdlFonts& fonts;
  SdlDrawStats& stats;
  long long frame = 0;
  std::unordered_map<const Texture*, UploadedTexture> textures;
  std::map<TextKey, RasterisedText> texts;
  std::map<StretchKey, StretchedTexture> stretched;
  std::unordered_map<int, StretchKey> lastCopyOf;  // by the element that drew it
  std::size_t stretchedBytes = 0;
  SDL_Surface* scratch = nullptr;
  // Each entry is already intersected with those below it, so the last one alone is the clip in
  // force.
  std::vector<Rect> clips;

  Impl(SDL_Renderer* p_renderer, SdlFonts& p_fonts, SdlDrawStats& p_stats)
      : renderer(p_renderer), fonts(p_fonts), stats(p_stats) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    for (auto& [key, entry] : textures) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : texts) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : stretched) SDL_DestroyTexture(entry.texture);
    if (scratch) SDL_FreeSurface(scratch);
  }

  // p_source of p_texture stretched to p_width x p_height pixels and tinted, made on first use.
  // An element keeps one copy: when it draws another (the glow gets a new size or opacity every
  // frame), its last one is written over when of the same size, else dropped.
  SDL_Texture* Stretched(const Texture& p_texture, const SDL_Rect& p_source, int p_width, int p_height,
                         const Color& p_tint, int p_element) {
    const bool linear = p_texture.filterMode() != FilterMode::Point;
    const std::uint32_t tint = (std::uint32_t{Byte(p_tint.r)} << 24) | (std::uint32_t{Byte(p_tint.g)} << 16) |
                               (std::uint32_t{Byte(p_tint.b)} << 8) | std::uint32_t{Byte(p_tint.a)};
    const StretchKey key{
        &p_texture, p_texture.version(), p_source.x, p_source.y, p_source.w, p_source.h, p_width, p_height, linear,
        tint};
    auto found = stretched.find(key);
    if (found != stretched.end() && found->second.owner.Get() != &p_texture) {
      Forget(found);
      found = stretched.end();
    }
    if (found == stretched.end()) {
      SDL_Texture* reused = nullptr;
      if (auto last = lastCopyOf.find(p_element); last != lastCopyOf.end()) {
        auto previous = stretched.find(last->second);
        // Not if another element drew it in this frame.
        if (previous != stretched.end() && previous->second.lastFrame < frame) {
          if (std::get<6>(previous->first) == p_width && std::get<7>(previous->first) == p_height) {
            reused = previous->second.texture;
            previous->second.texture = nullptr;
          }
          Forget(previous);
        }
      }
      StretchedTexture entry;
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): the cache only watches the texture
      entry.owner = const_cast<Texture*>(&p_texture);
      entry.texture = Stretch(p_texture, p_source, p_width, p_height, linear, tint, reused);
      if (!entry.texture) return nullptr;
      entry.bytes = static_cast<std::size_t>(p_width) * static_cast<std::size_t>(p_height) * 4;
      stretchedBytes += entry.bytes;
      found = stretched.emplace(key, entry).first;
    }
    found->second.lastFrame = frame;
    if (p_element != 0) lastCopyOf[p_element] = key;
    return found->second.texture;
  }

  // Stretched and tinted in a scratch picture kept between calls, then written into p_reused
  // (or a new texture) in the format whose blending SDL does fastest.
  SDL_Texture* Stretch(const Texture& p_texture, const SDL_Rect& p_source, int p_width, int p_height, bool p_linear,
                       std::uint32_t p_tint, SDL_Texture* p_reused) {
    SDL_Texture* texture = p_reused ? p_reused
                                    : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                        p_width, p_height);
    if (!scratch || scratch->w < p_width || scratch->h < p_height) {
      const int width = std::max(p_width, scratch ? scratch->w : 0);
      const int height = std::max(p_height, scratch ? scratch->h : 0);
      if (scratch) SDL_FreeSurface(scratch);
      scratch = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    }
    // SDL's surface takes a mutable pointer; this source surface is only read from.
    auto* pixels =
        const_cast<std::uint8_t*>(p_texture.pixels().data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels, p_texture.width(), p_texture.height(), 32,
                                                             p_texture.width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* copy = scratch ? SDL_CreateRGBSurfaceWithFormatFrom(scratch->pixels, p_width, p_height, 32,
                                                                     scratch->pitch, SDL_PIXELFORMAT_RGBA32)
                                : nullptr;
    SDL_Rect from = p_source;
    void* locked = nullptr;
    int pitch = 0;
    const bool done = texture && source && copy &&
                      (p_linear ? SDL_SoftStretchLinear(source, &from, copy, nullptr)
                                : SDL_SoftStretch(source, &from, copy, nullptr)) == 0 &&
                      SDL_LockTexture(texture, nullptr, &locked, &pitch) == 0;
    if (done) {
      TintInto(*copy, p_tint, static_cast<std::uint8_t*>(locked), pitch);
      SDL_UnlockTexture(texture);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      // Drawn one to one, or only stretched sideways from one column.
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    } else {
      Log::Error(std::string("A picture could not be stretched: ") + SDL_GetError());
      if (texture) SDL_DestroyTexture(texture);
      texture = nullptr;
    }
    if (copy) SDL_FreeSurface(copy);
    if (source) SDL_FreeSurface(source);
    // A picture as large as the screen is stretched once; the scratch is kept for the smaller
    // ones that may change every frame.
    if (scratch && static_cast<std::size_t>(scratch->pitch) * static_cast<std::size_t>(scratch->h) > kScratchBytes) {
      SDL_FreeSurface(scratch);
      scratch = nullptr;
    }
    return texture;
  }

  // Each channel of p_rgba times the tint's, in SDL's own integer steps (x * m / 255), written as
  // ARGB8888 into p_out: one pass, a table per channel.
  static void TintInto(const SDL_Surface& p_rgba, std::uint32_t p_tint, std::uint8_t* p_out, int p_pitch) {
    std::array<std::uint32_t, 256> red{}, green{}, blue{}, alpha{};
    const std::uint32_t r = p_tint >> 24, g = (p_tint >> 16) & 0xFF, b = (p_tint >> 8) & 0xFF, a = p_tint & 0xFF;
    for (std::uint32_t v = 0; v < 256; ++v) {
      red[v] = (v * r / 255) << 16;
      green[v] = (v * g / 255) << 8;
      blue[v] = v * b / 255;
      alpha[v] = (v * a / 255) << 24;
    }
    for (int y = 0; y < p_rgba.h; ++y) {
      const auto* in = static_cast<const std::uint8_t*>(p_rgba.pixels) + static_cast<std::ptrdiff_t>(y) * p_rgba.pitch;
      auto* out = reinterpret_cast<std::uint32_t*>(p_out + static_cast<std::ptrdiff_t>(y) * p_pitch);
      for (int x = 0; x < p_rgba.w; ++x, in += 4) out[x] = alpha[in[3]] | red[in[0]] | green[in[1]] | blue[in[2]];
    }
  }

  void Forget(std::map<StretchKey, StretchedTexture>::iterator p_entry) {
    if (p_entry->second.texture) SDL_DestroyTexture(p_entry->second.texture);
    stretchedBytes -= p_entry->second.bytes;
    stretched.erase(p_entry);
  }

  // The copies not drawn this frame, least recently drawn first, until the rest fits.
  void TrimStretched() {
    while (stretchedBytes > kStretchedBytes) {
      auto oldest = stretched.end();
      for (auto it = stretched.begin(); it != stretched.end(); ++it) {
        if (it->second.lastFrame < frame &&
            (oldest == stretched.end() || it->second.lastFrame < oldest->second.lastFrame)) {
          oldest = it;
        }
      }
      if (oldest == stretched.end()) return;
      Forget(oldest);
    }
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
      // The cache only watches the texture it keeps this pointer of.
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
      entry.owner = const_cast<Texture*>(&p_texture);
      entry.version = 0;
    }
    if (entry.version != p_texture.version()) {
      SDL_UpdateTexture(entry.texture, nullptr, p_texture.pixels().data(), p_texture.width() * 4);
      SDL_SetTextureScaleMode(entry.texture,
                              p_texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      entry.version = p_texture.version();
      entry.opaque = Opaque(p_texture.pixels());
      entry.uniformRows = UniformRows(p_texture.pixels(), p_texture.width());
      ++stats.textureUploads;
    }
    entry.lastFrame = frame;
    return entry.texture;
  }

  RasterisedText* Rasterise(const DrawCommand& p_command) {
    const FontSpec& font = p_command.font;
    // Colour is not part of the key: one white picture serves every tint.
    const TextKey key{p_command.text, font.family, font.pixelSize, static_cast<int>(font.style),
                      static_cast<int>(font.cjkFace)};
    auto found = texts.find(key);
    if (found == texts.end()) {
      RasterisedText entry;
      auto* ttf = static_cast<TTF_Font*>(fonts.FontFor(font, p_command.text));
      if (ttf) {
        // Colour modulation multiplies, so white pixels take on exactly the colour set in Draw.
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
    // The pointer stays valid when other texts are added, as map entries do not move; only
    // DropUnused removes them.
    return &found->second;
  }

  // The rows of a one-column copy drawn at p_target that the current clip lets through: SDL
  // would cut the column itself to nothing (a part of one pixel), so the cut is made here, rows
  // one to one, and SDL only stretches the column sideways. False when nothing shows.
  bool ColumnPart(const SDL_FRect& p_target, SDL_Rect& p_rows, SDL_FRect& p_to) const {
    int left = static_cast<int>(p_target.x), top = static_cast<int>(p_target.y);
    int right = left + static_cast<int>(p_target.w), bottom = top + static_cast<int>(p_target.h);
    if (!clips.empty()) {
      const SDL_Rect clip = ToSdlInt(clips.back());
      left = std::max(left, clip.x);
      top = std::max(top, clip.y);
      right = std::min(right, clip.x + clip.w);
      bottom = std::min(bottom, clip.y + clip.h);
    }
    if (right <= left || bottom <= top) return false;
    p_rows = {0, top - static_cast<int>(p_target.y), 1, bottom - top};
    p_to = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
            static_cast<float>(bottom - top)};
    return true;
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
        const SDL_FRect target = ToSdlSnapped(p_command.rect);
        const int width = static_cast<int>(target.w), height = static_cast<int>(target.h);
        if (width <= 0 || height <= 0) break;
        const SDL_Rect* from = &source;
        SDL_FRect to = target;
        SDL_Rect column{};
        Color tint = c;
        // A picture whose rows are each one colour (a screen's background gradient) is copied one
        // pixel wide: every column of it is the same, so stretching it sideways takes no seam.
        const int copyWidth = textures[p_command.texture].uniformRows ? 1 : width;
        if ((width != source.w || height != source.h) &&
            static_cast<long long>(copyWidth) * height <= kLargestStretched) {
          if (SDL_Texture* copy = Stretched(*p_command.texture, source, copyWidth, height, c, p_command.sourceId)) {
            texture = copy;
            from = nullptr;
            tint = Color::white();
            if (copyWidth == 1 && !ColumnPart(target, column, to)) break;
            if (copyWidth == 1) from = &column;
          }
        }
        SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
        SDL_SetTextureAlphaMod(texture, Byte(tint.a));
        // An opaque picture (a screen's background) covers what is under it: copied, not blended,
        // which the software renderer does several times faster.
        const bool covers = c.a >= 1.0f && textures[p_command.texture].opaque;
        SDL_SetTextureBlendMode(texture, covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer, texture, from, &to);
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
    std::erase_if(lastCopyOf, [this](const auto& p_entry) { return !stretched.contains(p_entry.second); });
    for (auto it = texts.begin(); it != texts.end();) {
      if (frame - it->second.lastFrame > kTextKeepFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = stretched.begin(); it != stretched.end();) {
      const auto entry = it++;
      if (entry->second.owner.IsMissing() || frame - entry->second.lastFrame > kTextKeepFrames) Forget(entry);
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

// stats_ is declared after impl_ and not yet constructed here, so Impl's constructor may only bind
// the reference.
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
  impl_->TrimStretched();
  if (impl_->frame % 60 == 0) impl_->DropUnused();
}

void SdlDrawListRenderer::ExecuteFrame(const DrawList& p_list, const Color& p_background, const Rect* p_damage) {
  SDL_Renderer* renderer = impl_->renderer;
  // The background must replace the old pixels, alpha included, and not blend with them; the fill
  // of the damage below obeys this mode.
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
  // Damage from x 10.3 to 15.7 becomes left 10, width 6.
  const SDL_Rect clip{left, top, static_cast<int>(std::ceil(p_damage->xMax())) - left,
                      static_cast<int>(std::ceil(p_damage->yMax())) - top};
  SDL_RenderSetClipRect(renderer, &clip);
  SDL_RenderFillRect(renderer, &clip);
  const Rect region{static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                    static_cast<float>(clip.h)};
  // The list is clipped to the same whole pixels that were just filled. All commands still run,
  // and the clip discards what falls outside.
  Execute(p_list, &region);
}

}  // namespace Engine
