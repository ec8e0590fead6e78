/*
 * Resizes a line's list of points and checks each index against it; the count has to grow before
 * SetPosition can fill new points, and a negative count empties the line.
 */
#include "platform/render/Renderers.h"

namespace Engine {

void LineRenderer::positionCount(int p_count) {
  positions_.resize(static_cast<std::size_t>(p_count < 0 ? 0 : p_count));
}

Vector3 LineRenderer::GetPosition(int p_index) const {
  if (p_index < 0 || p_index >= positionCount()) return {};
  return positions_[static_cast<std::size_t>(p_index)];
}

void LineRenderer::SetPosition(int p_index, Vector3 p_position) {
  if (p_index < 0 || p_index >= positionCount()) return;
  positions_[static_cast<std::size_t>(p_index)] = p_position;
}

}  // namespace Engine
