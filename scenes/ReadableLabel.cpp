/*
 * Keeps a text legible by moving the lightness of its colour until it reaches a wanted WCAG
 * contrast ratio. LateUpdate tells a colour set from outside from its own last output and always
 * computes from the remembered source, so corrections do not pile up frame after frame. ReadableOn
 * searches in HSL, measuring each attempt through relative luminance.
 */
#include "scenes/ReadableLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace Scenes {

namespace {

using Engine::Color;

// Luminance weights apply to linear light, so the sRGB curve is undone first: 0.5 becomes about
// 0.214.
float Linear(float p_channel) {
  const float c = std::clamp(p_channel, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(const Color& p_color) {
  return 0.2126f * Linear(p_color.r) + 0.7152f * Linear(p_color.g) + 0.0722f * Linear(p_color.b);
}

struct Hsl {
  float h = 0, s = 0, l = 0;
};

// Hue is a fraction of a full turn: pure green gives 2 / 6, a third. Greys return early with hue
// and saturation 0, which also avoids dividing by a range of zero.
Hsl ToHsl(const Color& p_color) {
  const float high = std::max({p_color.r, p_color.g, p_color.b});
  const float low = std::min({p_color.r, p_color.g, p_color.b});
  Hsl out;
  out.l = (high + low) / 2;
  const float range = high - low;
  if (range <= 1e-6f) return out;
  out.s = out.l > 0.5f ? range / (2 - high - low) : range / (high + low);
  if (high == p_color.r) {
    out.h = (p_color.g - p_color.b) / range + (p_color.g < p_color.b ? 6.0f : 0.0f);
  } else if (high == p_color.g) {
    out.h = (p_color.b - p_color.r) / range + 2;
  } else {
    out.h = (p_color.r - p_color.g) / range + 4;
  }
  out.h /= 6;
  return out;
}

// Callers pass a hue shifted by up to a third of a turn, so wrapping once either way is enough.
float HueChannel(float p_p, float p_q, float p_t) {
  if (p_t < 0) p_t += 1;
  if (p_t > 1) p_t -= 1;
  if (p_t < 1.0f / 6) return p_p + (p_q - p_p) * 6 * p_t;
  if (p_t < 0.5f) return p_q;
  if (p_t < 2.0f / 3) return p_p + (p_q - p_p) * (2.0f / 3 - p_t) * 6;
  return p_p;
}

Color FromHsl(const Hsl& p_hsl, float p_alpha) {
  if (p_hsl.s <= 1e-6f) return {p_hsl.l, p_hsl.l, p_hsl.l, p_alpha};
  const float q = p_hsl.l < 0.5f ? p_hsl.l * (1 + p_hsl.s) : p_hsl.l + p_hsl.s - p_hsl.l * p_hsl.s;
  const float p = 2 * p_hsl.l - q;
  return {HueChannel(p, q, p_hsl.h + 1.0f / 3), HueChannel(p, q, p_hsl.h), HueChannel(p, q, p_hsl.h - 1.0f / 3),
          p_alpha};
}

bool SameRgb(const Color& p_a, const Color& p_b) {
  return std::fabs(p_a.r - p_b.r) < 1e-4f && std::fabs(p_a.g - p_b.g) < 1e-4f && std::fabs(p_a.b - p_b.b) < 1e-4f;
}

}  // namespace

float ContrastRatio(const Color& p_a, const Color& p_b) {
  const float a = Luminance(p_a);
  const float b = Luminance(p_b);
  return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

Color ReadableOn(const Color& p_color, const Color& p_behind, float p_floor) {
  const Color opaque = p_color.WithAlpha(1);
  // Contrast is measured as if opaque, but a colour that passes is returned untouched, alpha
  // included.
  if (ContrastRatio(opaque, p_behind) >= p_floor) return p_color;
  // Lighter on a dark background, darker on a light one: the side with the more room.
  const bool lighten = ContrastRatio(Color::white(), p_behind) >= ContrastRatio(Color::black(), p_behind);
  Hsl hsl = ToHsl(opaque);
  // The least change that reaches the floor, found by halving the range of lightness.
  float reach = lighten ? 1.0f : 0.0f;
  float from = hsl.l;
  // reach is the end that passes, or the untried extreme; from is the end that fails. Twenty
  // halvings bring them within a millionth. If no attempt passes, reach stays at 1 or 0, which
  // gives white or black.
  for (int step = 0; step < 20; ++step) {
    const float middle = (from + reach) / 2;
    hsl.l = middle;
    if (ContrastRatio(FromHsl(hsl, 1), p_behind) >= p_floor) {
      reach = middle;
    } else {
      from = middle;
    }
  }
  hsl.l = reach;
  return FromHsl(hsl, p_color.a);
}

void ReadableLabel::LateUpdate() {
  auto* text = GetComponent<Engine::Text>();
  if (!text) return;
  const Color now = text->color();
  // A colour that is not the one this wrote arrived from outside: it is the one to keep readable.
  if (!wrote_ || !SameRgb(now, written_) || std::fabs(now.a - written_.a) > 1e-4f) source_ = now;
  const Color behind = Color::Lerp(background, source_.WithAlpha(1), tintShare).WithAlpha(1);
  const Color readable = ReadableOn(source_, behind, floor);
  // Remembered even when the text needs no change, so the next frame recognises the colour as
  // already handled.
  written_ = readable;
  wrote_ = true;
  if (!SameRgb(readable, now) || std::fabs(readable.a - now.a) > 1e-4f) text->color(readable);
}

}  // namespace Scenes
