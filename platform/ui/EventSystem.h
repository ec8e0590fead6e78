// Turns pointer presses, moves and releases (mouse or touch, from a backend or a test) into
// pointer events on UI components. The target is the topmost raycast target under the pointer
// (see RaycastAll); a drag begins once the pointer moved p_dragThreshold pixels from the press
// and stays with the object that took it, and a press that became a drag is no click.
#pragma once

#include <map>

#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"

namespace Engine {

class EventSystem {
 public:
  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The newest event system alive, or nullptr.
  static EventSystem* current();

  int pixelDragThreshold() const { return dragThreshold_; }
  void pixelDragThreshold(int p_pixels) { dragThreshold_ = p_pixels; }

  // Screen pixels, y up (a backend flips the window's y).
  void PointerDown(Vector2 p_position, int p_pointerId = 0);
  void PointerMove(Vector2 p_position, int p_pointerId = 0);
  void PointerUp(Vector2 p_position, int p_pointerId = 0);
  // The pointer left the window: exits for what it was over.
  void PointerLeave(int p_pointerId = 0);

  bool IsPointerOverGameObject(int p_pointerId = 0) const;
  // The object the topmost hit belongs to, or nullptr.
  static GameObject* Hit(Vector2 p_position);

 private:
  struct Pointer {
    PointerEventData data;
    bool pressed = false;
    Ref<GameObject> enter, press, drag, clickHandler;
  };
  Pointer& PointerFor(int p_id);
  void UpdateHover(Pointer& p_pointer, GameObject* p_hit);
  void Resync(Pointer& p_pointer);

  std::map<int, Pointer> pointers_;
  int dragThreshold_ = 10;
  EventSystem* previous_ = nullptr;
};

}  // namespace Engine
