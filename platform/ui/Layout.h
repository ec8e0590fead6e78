// Runs the layout of the UI: for each axis (widths first, then heights, so that wrapped texts
// know their width), content size fitters size their object and layout groups place their
// children, from the top of each canvas down. Sizes of elements are found once per pass.
#pragma once

#include <unordered_map>

#include "platform/ui/LayoutGroup.h"

namespace Engine {

class ITextMetrics;

class LayoutContext {
 public:
  explicit LayoutContext(ITextMetrics* p_metrics) : metrics_(p_metrics) {}
  // The min, preferred and flexible size of an element along an axis: from its layout group,
  // text or image, overridden by its layout element.
  LayoutSizes SizesOf(RectTransform& p_rect, int p_axis);
  void Forget() { sizes_.clear(); }

 private:
  ITextMetrics* metrics_;
  std::unordered_map<const RectTransform*, LayoutSizes> sizes_;
};

// Lays out every root canvas; texts are measured with p_metrics (zero size without).
void RunLayout(ITextMetrics* p_metrics);
// Lays out one subtree.
void RunLayout(RectTransform& p_root, ITextMetrics* p_metrics);

}  // namespace Engine
