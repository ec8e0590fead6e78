// What the layout reads (rectangles' places and sizes, texts and their settings, images' sprites,
// layout elements, groups, fitters and canvas scalers) moves a revision when it changes, and so
// does the shape of the scene's tree (SceneRevision). The layout of every canvas runs only when
// one of them moved since its last pass: an unchanged frame costs no layout at all. A pass that
// itself moves something (a group placing its children) is followed by one more pass, as a
// layout that settles over two frames needs.
#pragma once

#include <cstdint>
#include <utility>

namespace Engine {

void MarkLayoutChanged();
// Both revisions in one number that moves whenever either does.
std::uint64_t LayoutRevision();
// The passes over every canvas that ran (a real count, for tests and benchmarks).
long long LayoutPassCount();

// Writes p_value into a field the layout reads, moving the revision only when it differs.
template <class V, class W>
void SetLayoutValue(V& p_field, W&& p_value) {
  if (p_field == p_value) return;
  p_field = std::forward<W>(p_value);
  MarkLayoutChanged();
}

}  // namespace Engine
