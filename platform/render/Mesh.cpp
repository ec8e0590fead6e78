/*
 * Builds quads and counts a mesh's usable triangles; the indices of SetQuad follow the order in
 * which it lists the corners.
 */
#include "platform/render/Mesh.h"

namespace Engine {

void Mesh::SetQuad(float p_width, float p_height) {
  const float x = p_width / 2, y = p_height / 2;
  vertices = {{-x, -y, 0}, {x, -y, 0}, {-x, y, 0}, {x, y, 0}};
  uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  colors.clear();
  triangles = {0, 2, 1, 2, 3, 1};
}

// A trailing group of one or two indices is never counted: 7 indices give at most 2 triangles.
int Mesh::validTriangleCount() const {
  int valid = 0;
  const auto count = static_cast<int>(vertices.size());
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    bool inside = true;
    for (std::size_t k = 0; k < 3; ++k) inside = inside && triangles[i + k] >= 0 && triangles[i + k] < count;
    if (inside) ++valid;
  }
  return valid;
}

}  // namespace Engine
