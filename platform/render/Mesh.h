// A mesh: vertices in its object's local space with texture coordinates (0..1, origin at the
// bottom left) and colours, and triangles as three vertex indices each. A mesh filter hands it
// to the mesh renderer on the same object, which draws it with its material's main texture
// and colour.
#pragma once

#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"

namespace Engine {

class Mesh : public DataAsset {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;     // one per vertex, or none (all at 0, 0)
  std::vector<Color> colors;   // one per vertex, or none (white)
  std::vector<int> triangles;  // indices into vertices, three per triangle

  // A p_width x p_height rectangle centred on the origin showing the whole texture.
  void SetQuad(float p_width, float p_height);
  // The triangles whose three indices are all in range (others are skipped when drawn).
  int validTriangleCount() const;
};

class MeshFilter : public Component {
 public:
  Mesh* sharedMesh() const { return mesh_.Get(); }
  void sharedMesh(Mesh* p_mesh) { mesh_ = p_mesh; }
  Mesh* mesh() const { return sharedMesh(); }
  void mesh(Mesh* p_mesh) { sharedMesh(p_mesh); }

 private:
  Ref<Mesh> mesh_;
};

}  // namespace Engine
