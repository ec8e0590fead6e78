/*
 * Computes canvas scale and keeps the sorted list of root canvases. A canvas takes its factor from
 * the scaler on its own object, or 1 without one, and FitRoot divides the screen by it to size the
 * root rectangle. The root list is shared and rebuilt only when the layout revision moves, so a
 * change that affects it must bump that revision.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/LayoutRevision.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RememberedComponent.h"

namespace Engine {

float CanvasScaler::ScaleFor(Vector2 p_screen) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return constant_ > 0 ? constant_ : 1.0f;
  // Written as a negated test so that NaN sizes are refused along with zero and negative ones.
  if (!(reference_.x > 0 && reference_.y > 0 && p_screen.x > 0 && p_screen.y > 0)) return 1.0f;
  const float byWidth = p_screen.x / reference_.x;
  const float byHeight = p_screen.y / reference_.y;
  if (screenMatch_ == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
  if (screenMatch_ == ScreenMatchMode::Shrink) return std::max(byWidth, byHeight);
  const float match = std::clamp(match_, 0.0f, 1.0f);
  const float logWidth = std::log2(byWidth);
  const float logHeight = std::log2(byHeight);
  // Blending logarithms treats halving and doubling as equal steps: ratios 0.5 and 2 with match
  // 0.5 give logs -1 and 1, blend 0 and factor 1, where a plain average gives 1.25.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::screenSize() const {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scaleFactor() const {
  const auto* scaler = Remembered(scaler_, *gameObject());
  return scaler ? scaler->ScaleFor(screenSize()) : 1.0f;
}

RectTransform* Canvas::rectTransform() const { return Remembered(rect_, *gameObject()); }

bool Canvas::isRootCanvas() const {
  for (const Transform* at = transform()->parent(); at; at = at->parent()) {
    if (at->gameObject()->GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::FitRoot(RectTransform& p_rect) const {
  const float scale = scaleFactor();
  const Vector2 screen = screenSize();
  p_rect.anchorMin({0, 0});
  p_rect.anchorMax({0, 0});
  p_rect.pivot({0, 0});
  p_rect.anchoredPosition3D({});
  p_rect.localEulerAngles({});
  p_rect.localScale(Vector3::one());
  // A 540 x 960 screen at scale 0.5 makes a 1080 x 1920 rectangle.
  p_rect.sizeDelta(screen / scale);
}

const std::vector<Canvas*>& Canvas::RootCanvasesInDrawOrder() {
  // Found again only when the tree or a sorting order changed.
  static std::vector<Canvas*> roots;
  static std::uint64_t revision = 0;
  // Revision 0 marks a list not built yet, so the first call always searches.
  if (revision != 0 && revision == LayoutRevision()) return roots;
  roots.clear();
  for (Canvas* canvas : Object::FindObjectsOfType<Canvas>()) {
    if (canvas->isActiveAndEnabled() && canvas->isRootCanvas() && canvas->rectTransform()) roots.push_back(canvas);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* p_a, const Canvas* p_b) { return p_a->sortingOrder() < p_b->sortingOrder(); });
  revision = LayoutRevision();
  return roots;
}

}  // namespace Engine
