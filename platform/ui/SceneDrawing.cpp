#include "platform/ui/SceneDrawing.h"

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

// A point of an object's local space in world space, through the transforms above it.
Vector2 ToWorld(const Transform* p_transform, Vector3 p_point) {
  Vector2 at{p_point.x, p_point.y};
  for (const Transform* node = p_transform; node; node = node->parent()) {
    const Vector3 scale = node->localScale();
    const float radians = node->localEulerAngles().z * 3.14159265358979f / 180.0f;
    const Vector2 scaled{at.x * scale.x, at.y * scale.y};
    at = {scaled.x * std::cos(radians) - scaled.y * std::sin(radians) + node->localPosition().x,
          scaled.x * std::sin(radians) + scaled.y * std::cos(radians) + node->localPosition().y};
  }
  return at;
}

struct View {
  Vector2 centre;       // world
  float pixelsPerUnit;  // world units to pixels
  Rect viewport;        // pixels, top-left origin

  Vector2 ToPixels(Vector2 p_world) const {
    return {viewport.x + viewport.width / 2 + (p_world.x - centre.x) * pixelsPerUnit,
            viewport.y + viewport.height / 2 - (p_world.y - centre.y) * pixelsPerUnit};
  }
};

void AppendLine(DrawList& p_list, const LineRenderer& p_line, const View& p_view) {
  const auto& points = p_line.GetPositions();
  if (points.size() < 2) return;
  std::vector<Vector2> pixels;
  pixels.reserve(points.size());
  const Transform* space = p_line.useWorldSpace() ? nullptr : p_line.transform();
  for (const Vector3& point : points) pixels.push_back(p_view.ToPixels(ToWorld(space, point)));
  DrawCommand& command = p_list.commands.emplace_back();
  command.op = DrawOp::Triangles;
  command.sourceId = p_line.GetInstanceID();
  float left = pixels[0].x, top = pixels[0].y, right = left, bottom = top;
  const std::size_t count = pixels.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const float t0 = static_cast<float>(i) / static_cast<float>(count - 1);
    const float t1 = static_cast<float>(i + 1) / static_cast<float>(count - 1);
    const auto width = [&](float p_t) {
      return (p_line.startWidth() + (p_line.endWidth() - p_line.startWidth()) * p_t) * p_line.widthMultiplier() *
             p_view.pixelsPerUnit / 2;
    };
    const Vector2 a = pixels[i], b = pixels[i + 1];
    const Vector2 along = b - a;
    const float length = along.magnitude();
    if (length <= 0) continue;
    const Vector2 normal{-along.y / length, along.x / length};
    const Color c0 = Color::Lerp(p_line.startColor(), p_line.endColor(), t0);
    const Color c1 = Color::Lerp(p_line.startColor(), p_line.endColor(), t1);
    const DrawVertex quad[4] = {{a + normal * width(t0), c0, {}},
                                {a - normal * width(t0), c0, {}},
                                {b + normal * width(t1), c1, {}},
                                {b - normal * width(t1), c1, {}}};
    for (const int corner : {0, 1, 2, 2, 1, 3}) command.vertices.push_back(quad[corner]);
    for (const DrawVertex& v : quad) {
      left = std::min(left, v.position.x);
      right = std::max(right, v.position.x);
      top = std::min(top, v.position.y);
      bottom = std::max(bottom, v.position.y);
    }
  }
  command.rect = {left, top, right - left, bottom - top};
  command.color = p_line.startColor();
}

void AppendSprite(DrawList& p_list, const SpriteRenderer& p_renderer, const View& p_view) {
  const Sprite* sprite = p_renderer.sprite();
  if (!sprite || !sprite->texture()) return;
  const Rect source = sprite->rect();
  const float units = 1.0f / sprite->pixelsPerUnit();
  const Vector3 scale = p_renderer.transform()->localScale();
  // Axis-aligned: the sprite's size in world units about its pivot.
  const Vector2 size{source.width * units * scale.x, source.height * units * scale.y};
  const Vector2 pivot = ToWorld(p_renderer.transform()->parent(), p_renderer.transform()->localPosition());
  const Vector2 lowerLeft{pivot.x - size.x * sprite->pivot().x, pivot.y - size.y * sprite->pivot().y};
  const Vector2 topLeft = p_view.ToPixels({lowerLeft.x, lowerLeft.y + size.y});
  DrawCommand& command = p_list.commands.emplace_back();
  command.op = DrawOp::Image;
  command.rect = {topLeft.x, topLeft.y, size.x * p_view.pixelsPerUnit, size.y * p_view.pixelsPerUnit};
  command.color = p_renderer.color();
  command.texture = sprite->texture();
  command.uv = sprite->uv();
  command.sourceId = p_renderer.GetInstanceID();
}

}  // namespace

void AppendSceneRenderers(DrawList& p_list) {
  const auto lines = Object::FindObjectsOfType<LineRenderer>();
  const auto sprites = Object::FindObjectsOfType<SpriteRenderer>();
  if (lines.empty() && sprites.empty()) return;
  const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
  for (const Camera* camera : Object::FindObjectsOfType<Camera>()) {
    if (!camera->isActiveAndEnabled() || camera->targetTexture() || !camera->orthographic()) continue;
    const Rect& rect = camera->rect();
    View view;
    view.viewport = {rect.x * width, (1 - rect.y - rect.height) * height, rect.width * width, rect.height * height};
    view.pixelsPerUnit = camera->orthographicSize() > 0 ? view.viewport.height / (2 * camera->orthographicSize()) : 0;
    const Vector3 position = camera->transform()->localPosition();
    view.centre = {position.x, position.y};
    DrawCommand& clip = p_list.commands.emplace_back();
    clip.op = DrawOp::PushClip;
    clip.rect = view.viewport;
    for (const SpriteRenderer* sprite : sprites) {
      if (sprite->isActiveAndEnabled()) AppendSprite(p_list, *sprite, view);
    }
    for (const LineRenderer* line : lines) {
      if (line->isActiveAndEnabled()) AppendLine(p_list, *line, view);
    }
    p_list.commands.emplace_back().op = DrawOp::PopClip;
  }
}

}  // namespace Engine
