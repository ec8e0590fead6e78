// An orthographic camera: its half height in world units, its viewport on the screen (0..1),
// an optional target texture instead of the screen, and the hook before it renders: components
// on its object that handle OnPreRender, then the listeners of onPreRender.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Event.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/render/RenderTexture.h"

namespace Engine {

class IPreRenderHandler {
 public:
  virtual ~IPreRenderHandler() = default;
  virtual void OnPreRender() = 0;
};

class Camera : public Behaviour {
 public:
  bool orthographic() const { return orthographic_; }
  void orthographic(bool p_value) { orthographic_ = p_value; }
  float orthographicSize() const { return orthographicSize_; }
  void orthographicSize(float p_size) { orthographicSize_ = p_size; }
  const Rect& rect() const { return rect_; }
  void rect(const Rect& p_viewport) { rect_ = p_viewport; }
  RenderTexture* targetTexture() const { return target_.Get(); }
  void targetTexture(RenderTexture* p_target) { target_ = p_target; }
  Color backgroundColor() const { return background_; }
  void backgroundColor(const Color& p_color) { background_ = p_color; }

  // Width over height of what it shows: the target texture, else its part of the screen.
  float aspect() const;
  // The pre-render hook; the backend calls it before drawing the camera's view.
  void Render();
  // Renders every active and enabled camera of the loaded scenes.
  static void RenderAll();
  static Event<Camera*>& onPreRender();

 private:
  bool orthographic_ = true;
  float orthographicSize_ = 5;
  Rect rect_{0, 0, 1, 1};
  Ref<RenderTexture> target_;
  Color background_ = Color::black();
};

}  // namespace Engine
