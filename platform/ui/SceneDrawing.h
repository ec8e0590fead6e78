// Scene renderers seen through the cameras, as draw commands: line renderers as strips of
// triangles of their width, sprite renderers as images, mesh renderers as their triangles with
// the material's main texture, particles as squares. World space is y up; each camera looks at
// its transform's position with its orthographic half height.
#pragma once

#include "platform/engine/Geometry.h"

namespace Engine {

struct DrawList;
class Camera;

// The views of the cameras that draw on the screen, under the canvases.
void AppendSceneRenderers(DrawList& p_list);
// One camera's view into p_viewport (pixels, top-left origin): its background first when
// p_clear, then what it sees, clipped to the viewport. For a camera's target texture, the
// viewport is the whole texture.
void AppendCameraView(DrawList& p_list, const Camera& p_camera, const Rect& p_viewport, bool p_clear);

}  // namespace Engine
