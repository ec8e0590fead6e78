/*
 * Works out a camera's width-to-height ratio and runs its pre-render hooks, first the handlers on
 * its own object and then the listeners shared by all cameras; nothing is drawn here.
 */
#include "platform/render/Camera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

namespace Engine {

float Camera::aspect() const {
  if (const RenderTexture* target = target_.Get(); target && target->height() > 0) {
    return static_cast<float>(target->width()) / static_cast<float>(target->height());
  }
  // A viewport half as wide on a 1920 by 1080 screen gives 960 / 1080, about 0.89; zero height
  // gives 1 instead of a division by zero.
  const float height = static_cast<float>(Screen::height()) * rect_.height;
  return height > 0 ? static_cast<float>(Screen::width()) * rect_.width / height : 1.0f;
}

Event<Camera*>& Camera::onPreRender() {
  static Event<Camera*> event;
  return event;
}

void Camera::Render() {
  for (const auto& component : gameObject()->Components()) {
    auto* handler = dynamic_cast<IPreRenderHandler*>(component.get());
    const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
    if (handler && (!behaviour || behaviour->isActiveAndEnabled())) handler->OnPreRender();
  }
  onPreRender().Invoke(this);
}

void Camera::RenderAll() {
  for (Camera* camera : Object::FindObjectsOfType<Camera>()) {
    if (camera->isActiveAndEnabled()) camera->Render();
  }
}

}  // namespace Engine
