// Scene renderers seen through the cameras, added to the draw list under the canvases: line
// renderers as strips of triangles of their width, sprite renderers as images. World space is
// y up; each camera looks at its transform's position with its orthographic half height.
#pragma once

namespace Engine {

struct DrawList;

void AppendSceneRenderers(DrawList& p_list);

}  // namespace Engine
