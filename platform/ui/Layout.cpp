/*
 * Sizes and places UI rectangles, and skips the pass over all canvases when the revision, the
 * metrics and the language are the same as last time. The canvas-wide RunLayout hands each root
 * canvas to the subtree overload, which walks the tree once per axis. LayoutNode takes content
 * sizes from LayoutContext::SizesOf and passes the context on to layout groups, whose calculations
 * SizesOf calls in turn. A change that sizes depend on has to move the layout or scene revision,
 * or the next pass is skipped.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneRevision.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRevision.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine {

namespace {

// Main thread only, as the tree itself.
std::uint64_t g_layoutRevision = 1;
// Counts passes over the canvases that really ran; skipped ones and single-subtree layouts are
// left out.
long long g_layoutPasses = 0;

// What the last pass over every canvas saw before it ran.
struct LastPass {
  // False until the first pass has finished, so that one is not skipped.
  bool valid = false;
  std::uint64_t revision = 0;
  const ITextMetrics* metrics = nullptr;
  // Texts break their lines by the current language's rules.
  std::string language;
};
LastPass g_lastPass;

// Runs for every node, axis and kind each frame: no list of the components is made.
template <class T>
T* Enabled(const GameObject* p_object) {
  for (const auto& owned : p_object->Components()) {
    // The cast also matches derived classes, which is how asking for LayoutGroup finds a grid. The
    // first enabled match in component order wins.
    if (auto* component = dynamic_cast<T*>(owned.get()); component && component->enabled()) return component;
  }
  return nullptr;
}

// Works from the top down: the node's own size is fitted, then its group places the children, then
// the children are visited. They can therefore rely on their parent's size for this axis. An
// inactive object ends the walk for its whole subtree.
void LayoutNode(RectTransform& p_node, int p_axis, LayoutContext& p_context) {
  GameObject* object = p_node.gameObject();
  if (!object->activeSelf()) return;
  if (auto* fitter = Enabled<ContentSizeFitter>(object)) {
    const auto mode = p_axis == 0 ? fitter->horizontalFit() : fitter->verticalFit();
    if (mode != ContentSizeFitter::FitMode::Unconstrained) {
      const LayoutSizes sizes = p_context.SizesOf(p_node, p_axis);
      float size = mode == ContentSizeFitter::FitMode::MinSize ? sizes.min : sizes.preferred;
      // Content of 300 in a parent of 500 becomes 500, while content of 600 stays 600 and
      // overflows.
      if (const RectTransform* parent = p_node.parentRect(); parent && fitter->atLeastParent()) {
        size = std::max(size, p_axis == 0 ? parent->rect().width : parent->rect().height);
      }
      p_node.SetSizeWithCurrentAnchors(p_axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                       size);
    }
  }
  if (auto* group = Enabled<LayoutGroup>(object)) group->SetLayout(p_axis, p_context);
  for (Transform* child : object->transform()->Children()) {
    // A child without a RectTransform is passed over together with everything below it.
    if (auto* rect = child->gameObject()->GetComponent<RectTransform>()) LayoutNode(*rect, p_axis, p_context);
  }
}

}  // namespace

LayoutSizes LayoutContext::SizesOf(RectTransform& p_rect, int p_axis) {
  // The key is the rectangle alone, without the axis, so one context must serve one axis only; a
  // shared one would return widths as heights.
  if (auto found = sizes_.find(&p_rect); found != sizes_.end()) return found->second;
  LayoutSizes sizes;
  const GameObject* object = p_rect.gameObject();
  // One source is used, in this order: group, text, image. A text without metrics keeps zero sizes
  // and does not fall back to an image.
  if (auto* group = Enabled<LayoutGroup>(object)) {
    sizes = group->CalculateLayout(p_axis, *this);
  } else if (auto* text = Enabled<Text>(object)) {
    if (metrics_) {
      // The height is measured at the rectangle's current width, which the horizontal pass has
      // already settled.
      sizes.preferred =
          p_axis == 0 ? text->PreferredWidth(*metrics_) : text->PreferredHeight(*metrics_, p_rect.rect().width);
    }
  } else if (auto* image = Enabled<Image>(object); image && image->sprite()) {
    const Sprite& sprite = *image->sprite();
    // A sprite 200 pixels wide at 50 pixels per unit prefers 200 * 100 / 50 = 400.
    const float units = 100.0f / sprite.pixelsPerUnit();
    sizes.preferred = (p_axis == 0 ? sprite.rect().width : sprite.rect().height) * units;
  }
  if (auto* element = Enabled<LayoutElement>(object)) {
    const float min = p_axis == 0 ? element->minWidth() : element->minHeight();
    const float preferred = p_axis == 0 ? element->preferredWidth() : element->preferredHeight();
    const float flexible = p_axis == 0 ? element->flexibleWidth() : element->flexibleHeight();
    // A negative value means not set and leaves the size found above; zero is a real override.
    if (min >= 0) sizes.min = min;
    if (preferred >= 0) sizes.preferred = preferred;
    if (flexible >= 0) sizes.flexible = flexible;
  }
  // A minimum of 80 lifts a preferred size of 50 to 80, so the preferred size is never below the
  // minimum.
  sizes.preferred = std::max(sizes.min, sizes.preferred);
  sizes_.emplace(&p_rect, sizes);
  return sizes;
}

void RunLayout(RectTransform& p_root, ITextMetrics* p_metrics) {
  for (int axis = 0; axis < 2; ++axis) {
    // A new context per axis, since its cached sizes hold for one axis only.
    LayoutContext context(p_metrics);
    LayoutNode(p_root, axis, context);
  }
}

void MarkLayoutChanged() { ++g_layoutRevision; }

std::uint64_t LayoutRevision() {
  // Each moves by small steps from 1: the sum moves whenever either does.
  return g_layoutRevision + SceneRevision();
}

long long LayoutPassCount() { return g_layoutPasses; }

void RunLayout(ITextMetrics* p_metrics) {
  using Localization::LocalizationManager;
  static const std::string kNone;
  const std::string& language = LocalizationManager::IsInitialized() ? LocalizationManager::CurrentLanguage() : kNone;
  const std::uint64_t before = LayoutRevision();
  if (g_lastPass.valid && g_lastPass.revision == before && g_lastPass.metrics == p_metrics &&
      g_lastPass.language == language) {
    return;
  }
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) RunLayout(*canvas->rectTransform(), p_metrics);
  ++g_layoutPasses;
  // The revision before the pass: one that the pass itself moved brings one more pass.
  g_lastPass.valid = true;
  g_lastPass.revision = before;
  g_lastPass.metrics = p_metrics;
  if (g_lastPass.language != language) g_lastPass.language = language;
}

}  // namespace Engine
