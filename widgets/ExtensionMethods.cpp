/*
 * Adjusts scene objects, rectangles and render textures in place, and derives sprites and view
 * sizes from what it is given. A null pointer makes a call do nothing or return an empty result.
 * Only Clear keeps state between calls: one 1x1 texture and the colour last put into it.
 */
#include "widgets/ExtensionMethods.h"

#include <optional>

#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"

namespace Haldor::ExtensionMethods {

namespace {
// The 1x1 texture that Clear copies, and the colour last written into it: its 8-bit pixel reads
// back rounded, so the comparison keeps the colour as it was asked for.
Engine::Ref<Engine::Texture> g_cachedTexture1px;
std::optional<Engine::Color> g_cachedColor;

// The engine's colour equality: the squared distance over r, g, b and a below 1e-10.
bool SameColor(const Engine::Color& p_a, const Engine::Color& p_b) {
  const float dr = p_a.r - p_b.r, dg = p_a.g - p_b.g, db = p_a.b - p_b.b, da = p_a.a - p_b.a;
  // One 8-bit step in a channel, 1/255, squares to about 0.000015, far above this limit, so it
  // counts as a different colour.
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}
}  // namespace

bool HasParameter(const Engine::Animator* p_animator, const std::string& p_paramName) {
  return p_animator && p_animator->HasParameter(p_paramName);
}

void SetLayerRecursively(Engine::GameObject* p_go, int p_layer) {
  if (!p_go) return;
  p_go->layer(p_layer);
  for (Engine::Transform* child : p_go->transform()->Children()) SetLayerRecursively(child->gameObject(), p_layer);
}

void ResetIdentity(Engine::RectTransform* p_rect) {
  if (!p_rect) return;
  p_rect->localPosition({});
  p_rect->localEulerAngles({});
  p_rect->localScale(Engine::Vector3::one());
  // With the anchors on the parent's opposite corners, a zero sizeDelta makes the rectangle
  // exactly the parent's size.
  p_rect->sizeDelta({0, 0});
  p_rect->anchorMin({0, 0});
  p_rect->anchorMax({1, 1});
  p_rect->anchoredPosition({0, 0});
  p_rect->pivot({0.5f, 0.5f});
}

Engine::Sprite* GetSprite(Engine::Texture* p_tex) {
  if (!p_tex) return nullptr;
  const Engine::Rect whole{0, 0, static_cast<float>(p_tex->width()), static_cast<float>(p_tex->height())};
  return Engine::Assets::Create<Engine::Sprite>(p_tex->name() + "_AutoSprite", p_tex, whole,
                                                Engine::Vector2{0.5f, 0.5f});
}

void SetSize(Engine::RenderTexture* p_texture, int p_width, int p_height) {
  if (!p_texture || (p_texture->width() == p_width && p_texture->height() == p_height)) return;
  const bool wasActive = Engine::RenderTexture::active() == p_texture;
  if (wasActive) Engine::RenderTexture::active(nullptr);
  // Read before Release so that the earlier state is known: a texture not yet created only takes
  // the new size and stays uncreated.
  const bool wasCreated = p_texture->IsCreated();
  if (wasCreated) p_texture->Release();
  p_texture->SetSize(p_width, p_height);
  if (wasCreated) p_texture->Create();
  if (wasActive) Engine::RenderTexture::active(p_texture);
}

void Clear(Engine::RenderTexture* p_texture, const Engine::Color& p_color) {
  if (!p_texture) return;
  if (!g_cachedTexture1px) {
    g_cachedTexture1px = Engine::Assets::Create<Engine::Texture>("cachedTexture1px", 1, 1, Engine::FilterMode::Point);
    // A colour remembered from an earlier texture says nothing about this new one; forgetting it
    // forces the pixel to be written below.
    g_cachedColor.reset();
    if (!g_cachedTexture1px) {
      Engine::Log::Error("[ExtensionMethods] Clear: no runtime to hold the 1x1 texture.");
      return;
    }
  }
  if (!g_cachedColor || !SameColor(*g_cachedColor, p_color)) {
    g_cachedTexture1px->SetPixel(0, 0, p_color);
    g_cachedColor = p_color;
  }
  Engine::Graphics::Blit(*g_cachedTexture1px, *p_texture);
}

Engine::Texture* cachedTexture1px() { return g_cachedTexture1px.Get(); }

Engine::Vector2 GetWorldSize(const Engine::Camera* p_cam) {
  if (!p_cam) return {};
  const float height = 2.0f * p_cam->orthographicSize();
  const Engine::Rect& viewport = p_cam->rect();
  const float shown = static_cast<float>(Engine::Screen::height()) * viewport.height;
  // A screen or viewport without height would divide by zero below, so the width is given as 0.
  if (shown <= 0) return {0, height};
  // An orthographic size of 5 gives height 10; a full viewport on a 1920x1080 screen then gives
  // width 10 * 1920 / 1080, about 17.8.
  return {height * (static_cast<float>(Engine::Screen::width()) * viewport.width) / shown, height};
}

}  // namespace Haldor::ExtensionMethods
