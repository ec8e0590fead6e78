#include "platform/sdl/FrameMemory.h"

#include <algorithm>

#include "platform/render/Texture.h"

namespace Engine {

namespace {

// The pixels a command may touch: text glyphs can reach a little past their line box.
Rect Reach(const DrawCommand& p_command) {
  Rect rect = p_command.rect;
  if (p_command.op == DrawOp::Text) {
    // With a pixel size of 20 the margin is 10, so a rect of {100, 50, 80, 24} reaches {90, 40,
    // 100, 44}.
    const float margin = static_cast<float>(p_command.font.pixelSize) / 2;
    rect = {rect.x - margin, rect.y - margin, rect.width + 2 * margin, rect.height + 2 * margin};
  }
  return rect;
}

Rect Union(const Rect& p_a, const Rect& p_b) {
  // An empty p_a is how Damage starts out. Taking p_b whole keeps the corner (0, 0) out of the
  // result.
  if (p_a.width <= 0 || p_a.height <= 0) return p_b;
  const float left = std::min(p_a.x, p_b.x), top = std::min(p_a.y, p_b.y);
  return {left, top, std::max(p_a.xMax(), p_b.xMax()) - left, std::max(p_a.yMax(), p_b.yMax()) - top};
}

Rect TriangleBounds(const std::vector<DrawVertex>& p_vertices, std::size_t p_first) {
  float left = p_vertices[p_first].position.x, right = left;
  float top = p_vertices[p_first].position.y, bottom = top;
  for (std::size_t i = p_first + 1; i < p_first + 3; ++i) {
    left = std::min(left, p_vertices[i].position.x);
    right = std::max(right, p_vertices[i].position.x);
    top = std::min(top, p_vertices[i].position.y);
    bottom = std::max(bottom, p_vertices[i].position.y);
  }
  // A pixel around: the rasteriser rounds edges outwards.
  return {left - 1, top - 1, right - left + 2, bottom - top + 2};
}

// The same fan of triangles (a radial fill) in both frames but for some triangles: the pixels of
// those, old and new, rather than the whole fan. False when they are not such a pair.
bool FanDamage(const DrawCommand& p_now, const DrawCommand& p_before, Rect& p_damage) {
  if (p_now.op != DrawOp::Triangles || p_before.op != DrawOp::Triangles || p_now.texture != p_before.texture ||
      !(p_now.color == p_before.color) || !(p_now.rect == p_before.rect)) {
    return false;
  }
  const auto& now = p_now.vertices;
  const auto& before = p_before.vertices;
  for (std::size_t i = 0; i + 2 < std::max(now.size(), before.size()); i += 3) {
    const bool inNow = i + 2 < now.size(), inBefore = i + 2 < before.size();
    if (inNow && inBefore &&
        std::equal(now.begin() + static_cast<std::ptrdiff_t>(i), now.begin() + static_cast<std::ptrdiff_t>(i + 3),
                   before.begin() + static_cast<std::ptrdiff_t>(i))) {
      continue;
    }
    if (inNow) p_damage = Union(p_damage, TriangleBounds(now, i));
    if (inBefore) p_damage = Union(p_damage, TriangleBounds(before, i));
  }
  return true;
}

bool IsClip(const DrawCommand* p_command) {
  return p_command && (p_command->op == DrawOp::PushClip || p_command->op == DrawOp::PopClip);
}

}  // namespace

bool FrameMemory::Damage(const DrawList& p_list, const Color& p_background, const Rect& p_bounds,
                         Rect& p_damage) const {
  p_damage = {};
  if (!hasLast_ || !(p_background == lastBackground_) || p_list.width != last_.width || p_list.height != last_.height) {
    return false;
  }
  const auto& now = p_list.commands;
  const auto& before = last_.commands;
  std::size_t textures = 0;
  for (std::size_t i = 0; i < std::max(now.size(), before.size()); ++i) {
    const DrawCommand* a = i < now.size() ? &now[i] : nullptr;
    const DrawCommand* b = i < before.size() ? &before[i] : nullptr;
    bool changed = !a || !b || !(*a == *b);
    bool repainted = false;
    if (a && a->texture) {
      // A texture whose pixels moved on since the last frame.
      repainted = textures >= lastVersions_.size() || a->texture->version() != lastVersions_[textures];
      ++textures;
    }
    if (!changed && !repainted) continue;
    // A clip that moved changes what everything after it shows.
    if (IsClip(a) || IsClip(b)) return false;
    if (a && b && !repainted && FanDamage(*a, *b, p_damage)) continue;
    if (a) p_damage = Union(p_damage, Reach(*a));
    if (b) p_damage = Union(p_damage, Reach(*b));
  }
  p_damage = Rect::Intersect(p_damage, p_bounds);
  return true;
}

void FrameMemory::Remember(const DrawList& p_list, const Color& p_background) {
  last_ = p_list;
  lastBackground_ = p_background;
  lastVersions_.clear();
  for (const DrawCommand& command : p_list.commands) {
    if (command.texture) lastVersions_.push_back(command.texture->version());
  }
  hasLast_ = true;
}

}  // namespace Engine
