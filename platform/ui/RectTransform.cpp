/*
 * Turns anchors, pivot, position and size into a local rectangle and a map to the canvas, on
 * demand. Setters only store a value and mark it stale; the readers go through Computed, which
 * first brings the parent up to date and then compares revisions. A change therefore reaches
 * descendants when they are next read, without anyone walking down the tree. Placement changes
 * also move the layout revision, while turning or scaling does not.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRevision.h"
#include "platform/ui/RememberedComponent.h"

namespace Engine {

namespace {
// Shared by all rectangles and starting at 1, so no two computations get the same number and 0 can
// stand for "no parent" or "not computed yet".
std::uint64_t g_nextRevision = 1;
std::uint64_t g_computeCount = 0;

// Reports whether the value differed. Writing the same value again leaves the cache valid and the
// layout revision still, which is what lets repeated layout passes settle.
template <class V>
bool Assign(V& p_field, const V& p_value) {
  if (p_field == p_value) return false;
  p_field = p_value;
  return true;
}
}  // namespace

// Places and sizes are what the layout reads and writes; a turn or a scale only moves the
// picture (the layout works in unturned, unscaled rectangles).
void RectTransform::anchorMin(Vector2 p_value) { MarkPlaced(Assign(anchorMin_, p_value)); }
void RectTransform::anchorMax(Vector2 p_value) { MarkPlaced(Assign(anchorMax_, p_value)); }
void RectTransform::pivot(Vector2 p_value) { MarkPlaced(Assign(pivot_, p_value)); }
void RectTransform::anchoredPosition(Vector2 p_value) {
  MarkPlaced(Assign(anchoredPosition_, Vector3{p_value.x, p_value.y, anchoredPosition_.z}));
}
void RectTransform::anchoredPosition3D(Vector3 p_value) { MarkPlaced(Assign(anchoredPosition_, p_value)); }
void RectTransform::sizeDelta(Vector2 p_value) { MarkPlaced(Assign(sizeDelta_, p_value)); }
// The or keeps an earlier stale mark; plain assignment would clear it whenever the new value is
// equal.
void RectTransform::localEulerAngles(Vector3 p_degrees) { dirty_ |= Assign(eulerAngles_, p_degrees); }
void RectTransform::localScale(Vector3 p_scale) { dirty_ |= Assign(scale_, p_scale); }

void RectTransform::MarkPlaced(bool p_changed) {
  if (!p_changed) return;
  dirty_ = true;
  MarkLayoutChanged();
}

void RectTransform::SetDirty() {
  dirty_ = true;
  MarkLayoutChanged();
}

// The anchors' span cancels out, leaving only position and sizeDelta: position 0, size 100 and
// pivot 0.5 give -50.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2{1 - pivot_.x, 1 - pivot_.y});
}

// Moves the lower-left corner and leaves the upper-right where it is. Going from -50 to -30 with
// size 100 and pivot 0.5 gives size 80 and position 10, so the upper offset is still 10 + 40 = 50.
// The difference must be taken before sizeDelta changes, since offsetMin reads it.
void RectTransform::offsetMin(Vector2 p_value) {
  const Vector2 offset = p_value - offsetMin();
  sizeDelta(sizeDelta_ - offset);
  anchoredPosition(anchoredPosition() + Vector2::Scale(offset, Vector2{1 - pivot_.x, 1 - pivot_.y}));
}

// The mirror case: the size grows by the difference and the position by its pivot share, which
// keeps offsetMin unchanged.
void RectTransform::offsetMax(Vector2 p_value) {
  const Vector2 offset = p_value - offsetMax();
  sizeDelta(sizeDelta_ + offset);
  anchoredPosition(anchoredPosition() + Vector2::Scale(offset, pivot_));
}

// Takes the anchors' span off the wanted size: in a parent 400 wide with anchors 0 and 0.5, asking
// for 300 stores 100. If the anchors are apart, a later resize of the parent changes the result
// again.
void RectTransform::SetSizeWithCurrentAnchors(Axis p_axis, float p_size) {
  const RectTransform* parent = parentRect();
  const Vector2 parentSize = parent ? parent->rect().size() : Vector2{};
  Vector2 size = sizeDelta_;
  if (p_axis == Axis::Horizontal) {
    size.x = p_size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  } else {
    size.y = p_size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  }
  sizeDelta(size);
}

RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform()->parent();
  // The remembered rectangle counts only while it sits on the current parent object, so moving to
  // another parent leads to a fresh look-up.
  return parent ? Remembered(parentRect_, *parent->gameObject()) : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
  // The one found before, while this object is still below it and nothing above it is a canvas.
  if (Canvas* known = rootCanvas_.Get()) {
    const Transform* top = known->transform();
    if (transform() == top || transform()->IsChildOf(top)) {
      bool highest = true;
      for (const Transform* at = top->parent(); at && highest; at = at->parent()) {
        highest = at->gameObject()->GetComponent<Canvas>() == nullptr;
      }
      if (highest) return known;
    }
  }
  Canvas* found = nullptr;
  for (const Transform* at = transform(); at; at = at->parent()) {
    // Goes on after a hit, so the topmost canvas wins over nested ones.
    if (auto* canvas = at->gameObject()->GetComponent<Canvas>()) found = canvas;
  }
  rootCanvas_ = found;
  return found;
}

float RectTransform::scaleFactor() const {
  const Canvas* canvas = rootCanvas();
  return canvas ? canvas->scaleFactor() : 1.0f;
}

const RectTransform::Cache& RectTransform::Computed() const {
  const RectTransform* parent = parentRect();
  // Has to come before the stale test, so that values written while fitting the root count in this
  // same call.
  if (!parent) {
    // A root canvas sizes its own rectangle to the screen.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): reading a root's rectangle fits it to the screen first
    if (auto* canvas = Remembered(ownCanvas_, *gameObject())) canvas->FitRoot(const_cast<RectTransform&>(*this));
  }
  // Asking for the parent's revision computes the parent if needed, and so on up to the root.
  const std::uint64_t parentRevision = parent ? parent->revision() : 0;
  if (!dirty_ && cache_.parent == parent && cache_.parentRevision == parentRevision) return cache_;

  ++g_computeCount;
  const Rect parentRect = parent ? parent->rect() : Rect{};
  const Affine2 parentToCanvas = parent ? parent->localToCanvas() : Affine2{};
  const Vector2 parentSize = parentRect.size();
  // Example on x: a parent 400 wide starting at -200, anchors 0.25 and 0.75, sizeDelta 20, pivot
  // 0.5 and position 10. The span is 200, the size 220, the lower anchor -100 and the pivot at 10.
  // The local rectangle starts at -110, which is 100 from the parent's left edge.
  const Vector2 span{(anchorMax_.x - anchorMin_.x) * parentSize.x, (anchorMax_.y - anchorMin_.y) * parentSize.y};
  const Vector2 size = span + sizeDelta_;
  // The anchors' reference point, in the parent's local space.
  const Vector2 lowerAnchor{parentRect.x + anchorMin_.x * parentSize.x, parentRect.y + anchorMin_.y * parentSize.y};
  const Vector2 pivotAt = lowerAnchor + Vector2::Scale(span, pivot_) + anchoredPosition();

  cache_.rect = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  cache_.inParent = {pivotAt.x + cache_.rect.x - parentRect.x, pivotAt.y + cache_.rect.y - parentRect.y, size.x,
                     size.y};
  // The pivot is the local origin, so turn and scale work about it, and the parent's map carries
  // those of the ancestors down.
  cache_.toCanvas = parentToCanvas * Affine2::TRS(pivotAt, eulerAngles_.z, {scale_.x, scale_.y});
  cache_.parent = parent;
  cache_.parentRevision = parentRevision;
  // Changes even when the numbers come out equal; children compare it to know that they must
  // compute again.
  cache_.revision = g_nextRevision++;
  dirty_ = false;
  return cache_;
}

Rect RectTransform::rect() const { return Computed().rect; }
Rect RectTransform::rectInParent() const { return Computed().inParent; }
Affine2 RectTransform::localToCanvas() const { return Computed().toCanvas; }
std::uint64_t RectTransform::revision() const { return Computed().revision; }
std::uint64_t RectTransform::ComputeCount() { return g_computeCount; }

Vector3 RectTransform::localPosition() const {
  const Rect inParent = rectInParent();
  const RectTransform* parent = parentRect();
  const Rect parentRect = parent ? parent->rect() : Rect{};
  const Rect own = rect();
  // Undoes the shifts made for inParent, which leaves the pivot's place that Computed worked out.
  return {inParent.x + parentRect.x - own.x, inParent.y + parentRect.y - own.y, anchoredPosition_.z};
}

void RectTransform::localPosition(Vector3 p_position) {
  const Vector3 now = localPosition();
  // Both positions differ by a fixed anchor point, so the same difference moves either: from 10 to
  // 25 turns an anchored 4 into 19.
  anchoredPosition3D(anchoredPosition_ + (p_position - now));
}

Rect RectTransform::rectInCanvas() const {
  const Affine2 map = localToCanvas();
  const Rect local = rect();
  float left = std::numeric_limits<float>::max(), bottom = left;
  float right = std::numeric_limits<float>::lowest(), top = right;
  // After a turn any corner can be the outermost, so all four are mapped. A square of 100 turned
  // by 45 degrees spans about 141.
  for (const Vector2 corner : {Vector2{local.xMin(), local.yMin()}, Vector2{local.xMin(), local.yMax()},
                               Vector2{local.xMax(), local.yMax()}, Vector2{local.xMax(), local.yMin()}}) {
    const Vector2 at = map.Apply(corner);
    left = std::min(left, at.x);
    right = std::max(right, at.x);
    bottom = std::min(bottom, at.y);
    top = std::max(top, at.y);
  }
  return {left, bottom, right - left, top - bottom};
}

Rect RectTransform::screenRect() const {
  const Rect bounds = rectInCanvas();
  const float scale = scaleFactor();
  return {bounds.x * scale, bounds.y * scale, bounds.width * scale, bounds.height * scale};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Affine2 map = localToCanvas();
  const float scale = scaleFactor();
  const Rect local = rect();
  const Vector2 corners[4] = {{local.xMin(), local.yMin()},
                              {local.xMin(), local.yMax()},
                              {local.xMax(), local.yMax()},
                              {local.xMax(), local.yMin()}};
  std::array<Vector3, 4> out;
  for (int i = 0; i < 4; ++i) {
    const Vector2 at = map.Apply(corners[i]) * scale;
    out[static_cast<std::size_t>(i)] = {at.x, at.y, 0};
  }
  return out;
}

Vector2 RectTransform::ScreenPointToLocal(Vector2 p_screen) const {
  const float scale = scaleFactor();
  // A scale of 0 would divide by zero; the canvas origin is used instead.
  return localToCanvas().Inverse().Apply(scale > 0 ? p_screen / scale : Vector2{});
}

bool RectTransform::ContainsScreenPoint(Vector2 p_screen) const {
  // Testing in local space follows the turned shape itself, not its larger axis-aligned bounds.
  return rect().Contains(ScreenPointToLocal(p_screen));
}

int RectTransform::GetSiblingIndex() const { return transform()->GetSiblingIndex(); }
void RectTransform::SetSiblingIndex(int p_index) { transform()->SetSiblingIndex(p_index); }
void RectTransform::SetAsFirstSibling() { transform()->SetAsFirstSibling(); }
void RectTransform::SetAsLastSibling() { transform()->SetAsLastSibling(); }

}  // namespace Engine
