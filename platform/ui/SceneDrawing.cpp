/*
 * Flattens world-space meshes, sprites, lines and particles into pixel draw commands for
 * orthographic cameras. AppendSceneRenderers picks the cameras that draw to the screen and works
 * out their viewports; AppendCameraView builds a View for one camera and passes it to the function
 * for each kind of renderer. All positions go through ToWorld or the particle system and then
 * View::ToPixels, where depth is gone. Order in the list comes from the kind: meshes first, then
 * sprites, lines and particles.
 */
#include "platform/ui/SceneDrawing.h"

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneRevision.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "platform/render/WorldSpace.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

Vector2 ToWorld(const Transform* p_transform, Vector3 p_point) {
  const Vector3 at = LocalToWorld(p_transform, p_point);
  return {at.x, at.y};
}

struct View {
  Vector2 centre;           // world
  float pixelsPerUnit = 0;  // world units to pixels
  Rect viewport;            // pixels, top-left origin

  // World y points up and pixel y down, hence the minus. In an 800 by 600 viewport at the origin,
  // centred on (0, 0) with 60 pixels a unit, the point (1, 2) lands at (460, 180).
  Vector2 ToPixels(Vector2 p_world) const {
    return {viewport.x + viewport.width / 2 + (p_world.x - centre.x) * pixelsPerUnit,
            viewport.y + viewport.height / 2 - (p_world.y - centre.y) * pixelsPerUnit};
  }
};

void AppendLine(DrawList& p_list, const LineRenderer& p_line, const View& p_view) {
  const auto& points = p_line.GetPositions();
  // Returning here leaves no empty command behind, and it keeps count - 1 below from being zero.
  if (points.size() < 2) return;
  std::vector<Vector2> pixels;
  pixels.reserve(points.size());
  // Without a transform the points are taken as world positions already.
  const Transform* space = p_line.useWorldSpace() ? nullptr : p_line.transform();
  for (const Vector3& point : points) pixels.push_back(p_view.ToPixels(ToWorld(space, point)));
  DrawCommand& command = p_list.commands.emplace_back();
  command.op = DrawOp::Triangles;
  command.sourceId = p_line.GetInstanceID();
  float left = pixels[0].x, top = pixels[0].y, right = left, bottom = top;
  const std::size_t count = pixels.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    // Width and colour run by point index, not by distance: with five points each segment covers a
    // quarter of the change, however long it is.
    const float t0 = static_cast<float>(i) / static_cast<float>(count - 1);
    const float t1 = static_cast<float>(i + 1) / static_cast<float>(count - 1);
    // Half the width in pixels, as the normal is applied to both sides. Widths 0.2 and 0.4 at the
    // middle, multiplier 1 and 100 pixels a unit give 15.
    const auto width = [&](float p_t) {
      return (p_line.startWidth() + (p_line.endWidth() - p_line.startWidth()) * p_t) * p_line.widthMultiplier() *
             p_view.pixelsPerUnit / 2;
    };
    const Vector2 a = pixels[i], b = pixels[i + 1];
    const Vector2 along = b - a;
    const float length = along.magnitude();
    // Two equal points have no direction, and the normal would divide by zero.
    if (length <= 0) continue;
    const Vector2 normal{-along.y / length, along.x / length};
    const Color c0 = Color::Lerp(p_line.startColor(), p_line.endColor(), t0);
    const Color c1 = Color::Lerp(p_line.startColor(), p_line.endColor(), t1);
    const DrawVertex quad[4] = {{a + normal * width(t0), c0, {}},
                                {a - normal * width(t0), c0, {}},
                                {b + normal * width(t1), c1, {}},
                                {b - normal * width(t1), c1, {}}};
    // Two triangles that share the edge between corners 1 and 2. Vertices are not indexed, so a
    // segment adds six.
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
  // The local position is given in the parent's space, so it is the parent that maps it to the
  // world.
  const Vector2 pivot = ToWorld(p_renderer.transform()->parent(), p_renderer.transform()->localPosition());
  const Vector2 lowerLeft{pivot.x - size.x * sprite->pivot().x, pivot.y - size.y * sprite->pivot().y};
  // The command's rectangle hangs from its top-left corner, while the sprite was measured from the
  // lower left, so the height is added first. A size of 1.28 with its pivot centred on the origin
  // starts at (-0.64, 0.64).
  const Vector2 topLeft = p_view.ToPixels({lowerLeft.x, lowerLeft.y + size.y});
  DrawCommand& command = p_list.commands.emplace_back();
  command.op = DrawOp::Image;
  command.rect = {topLeft.x, topLeft.y, size.x * p_view.pixelsPerUnit, size.y * p_view.pixelsPerUnit};
  command.color = p_renderer.color();
  command.texture = sprite->texture();
  command.uv = sprite->uv();
  command.sourceId = p_renderer.GetInstanceID();
}

// The tint a renderer's material gives: its main colour, white without a material.
Color MaterialTint(const Renderer& p_renderer, const char* p_property = "_Color") {
  const Material* material = p_renderer.sharedMaterial();
  return material ? material->GetColor(p_property) : Color::white();
}

Color Times(const Color& p_a, const Color& p_b) { return {p_a.r * p_b.r, p_a.g * p_b.g, p_a.b * p_b.b, p_a.a * p_b.a}; }

// Sets the command's rectangle to the pixel bounds of its vertices; without vertices it stays as
// it was.
void Bound(DrawCommand& p_command) {
  if (p_command.vertices.empty()) return;
  float left = p_command.vertices[0].position.x, right = left;
  float top = p_command.vertices[0].position.y, bottom = top;
  for (const DrawVertex& v : p_command.vertices) {
    left = std::min(left, v.position.x);
    right = std::max(right, v.position.x);
    top = std::min(top, v.position.y);
    bottom = std::max(bottom, v.position.y);
  }
  p_command.rect = {left, top, right - left, bottom - top};
}

void AppendMesh(DrawList& p_list, const MeshRenderer& p_renderer, const View& p_view) {
  const auto* filter = p_renderer.GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
  // Tested before a command is appended, so a mesh with nothing to draw adds none.
  if (!mesh || mesh->validTriangleCount() == 0) return;
  const Material* material = p_renderer.sharedMaterial();
  const Color tint = MaterialTint(p_renderer);
  DrawCommand& command = p_list.commands.emplace_back();
  command.op = DrawOp::Triangles;
  command.sourceId = p_renderer.GetInstanceID();
  command.texture = material ? material->mainTexture() : nullptr;
  command.color = tint;
  const auto count = static_cast<int>(mesh->vertices.size());
  // The bound leaves out one or two indices left over at the end.
  for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
    const int a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
    // One bad index drops the whole triangle, which keeps the vertex count a multiple of three.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    for (const int index : {a, b, c}) {
      const auto at = static_cast<std::size_t>(index);
      // The uv and colour arrays may be shorter than the vertices; the rest get a zero uv and the
      // plain tint.
      const Vector2 uv = at < mesh->uv.size() ? mesh->uv[at] : Vector2{};
      const Color color = at < mesh->colors.size() ? Times(mesh->colors[at], tint) : tint;
      // Mesh coordinates start at the texture's bottom; the draw list's at its top.
      command.vertices.push_back(
          {p_view.ToPixels(ToWorld(p_renderer.transform(), mesh->vertices[at])), color, {uv.x, 1 - uv.y}});
    }
  }
  Bound(command);
}

void AppendParticles(DrawList& p_list, const ParticleSystemRenderer& p_renderer, const View& p_view) {
  const auto* system = p_renderer.GetComponent<ParticleSystem>();
  if (!system || system->particleCount() == 0) return;
  const Material* material = p_renderer.sharedMaterial();
  // The particle tint property goes first when the material has it; otherwise the main colour
  // applies, or white without a material.
  const Color tint = material && material->HasProperty(ParticleSystem::kTintColor)
                         ? material->GetColor(ParticleSystem::kTintColor)
                         : MaterialTint(p_renderer);
  DrawCommand& command = p_list.commands.emplace_back();
  command.op = DrawOp::Triangles;
  command.sourceId = p_renderer.GetInstanceID();
  command.texture = material ? material->mainTexture() : nullptr;
  command.color = tint;
  command.vertices.reserve(static_cast<std::size_t>(system->particleCount()) * 6);
  for (const Particle& particle : system->particles()) {
    const Vector3 world = system->WorldPosition(particle);
    const Vector2 centre = p_view.ToPixels({world.x, world.y});
    // A particle of size 0.5 at 100 pixels a unit reaches 25 pixels from its centre on each side.
    const float half = system->SizeOf(particle) * p_view.pixelsPerUnit / 2;
    const Color color = Times(system->ColorOf(particle), tint);
    // Laid out directly in pixels, so the quad always faces the screen. The smaller y is the upper
    // edge, which matches uv 0 at the top.
    const DrawVertex quad[4] = {{centre + Vector2{-half, -half}, color, {0, 0}},
                                {centre + Vector2{half, -half}, color, {1, 0}},
                                {centre + Vector2{-half, half}, color, {0, 1}},
                                {centre + Vector2{half, half}, color, {1, 1}}};
    for (const int corner : {0, 2, 1, 1, 2, 3}) command.vertices.push_back(quad[corner]);
  }
  Bound(command);
}

View ViewOf(const Camera& p_camera, const Rect& p_viewport) {
  View view;
  view.viewport = p_viewport;
  // The orthographic size is half the visible height: 600 pixels and size 5 give 60 pixels a unit.
  // With a size of 0 or less the scale is 0 and everything falls on the viewport's centre.
  view.pixelsPerUnit = p_camera.orthographicSize() > 0 ? p_viewport.height / (2 * p_camera.orthographicSize()) : 0;
  const Vector3 position = LocalToWorld(p_camera.transform()->parent(), p_camera.transform()->localPosition());
  view.centre = {position.x, position.y};
  return view;
}

}  // namespace

void AppendCameraView(DrawList& p_list, const Camera& p_camera, const Rect& p_viewport, bool p_clear) {
  const View view = ViewOf(p_camera, p_viewport);
  // Keeps what follows inside the camera's viewport; the PopClip at the end has to match it, so a
  // return in between would leave the clip in force.
  DrawCommand& clip = p_list.commands.emplace_back();
  clip.op = DrawOp::PushClip;
  clip.rect = view.viewport;
  // Comes before the renderers, as the fill would otherwise cover them.
  if (p_clear) {
    DrawCommand& background = p_list.commands.emplace_back();
    background.op = DrawOp::FillRect;
    background.rect = view.viewport;
    background.color = p_camera.backgroundColor();
    background.sourceId = p_camera.GetInstanceID();
  }
  for (const MeshRenderer* mesh : Object::FindObjectsOfType<MeshRenderer>()) {
    if (mesh->isActiveAndEnabled()) AppendMesh(p_list, *mesh, view);
  }
  for (const SpriteRenderer* sprite : Object::FindObjectsOfType<SpriteRenderer>()) {
    if (sprite->isActiveAndEnabled()) AppendSprite(p_list, *sprite, view);
  }
  for (const LineRenderer* line : Object::FindObjectsOfType<LineRenderer>()) {
    if (line->isActiveAndEnabled()) AppendLine(p_list, *line, view);
  }
  for (const ParticleSystemRenderer* particles : Object::FindObjectsOfType<ParticleSystemRenderer>()) {
    if (particles->isActiveAndEnabled()) AppendParticles(p_list, *particles, view);
  }
  p_list.commands.emplace_back().op = DrawOp::PopClip;
}

void AppendSceneRenderers(DrawList& p_list) {
  // Both queries are static and so kept from one call to the next.
  static ObjectsOfType<Renderer> renderers;
  static ObjectsOfType<Camera> cameras;
  if (renderers.Get().empty()) return;
  const auto width = static_cast<float>(Screen::width());
  const auto height = static_cast<float>(Screen::height());
  for (const Camera* camera : cameras.Get()) {
    // View has a single scale for all depths, which only an orthographic camera fits. A camera
    // with a target texture does not draw to the screen.
    if (!camera->isActiveAndEnabled() || camera->targetTexture() || !camera->orthographic()) continue;
    const Rect& rect = camera->rect();
    // The camera's rectangle is in fractions of the screen from the bottom, the viewport in pixels
    // from the top. With y 0 and height 0.5 on a screen 600 high, the top is at (1 - 0 - 0.5) *
    // 600 = 300, the lower half.
    const Rect viewport{rect.x * width, (1 - rect.y - rect.height) * height, rect.width * width, rect.height * height};
    // Passes false for clearing, so no camera paints its background over what the list already
    // holds.
    AppendCameraView(p_list, *camera, viewport, false);
  }
}

}  // namespace Engine
