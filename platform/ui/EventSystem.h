// Turns pointer presses, moves and releases (mouse or touch, from a backend or a test) into
// pointer events on UI components. The target is the topmost raycast target under the pointer
// (see RaycastAll); a drag begins once the pointer moved p_dragThreshold pixels from the press
// and stays with the object that took it, and a press that became a drag is no click. It also
// keeps the selection: the object that keyboard navigation moves from and that the submit key
// presses (set by navigation or in code; a press elsewhere clears it), and sends wheel
// scrolling to the scroll handler under the pointer.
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

  // Wheel: p_delta in notches (y positive away from the user) at the pointer's position.
  void Scroll(Vector2 p_position, Vector2 p_delta, int p_pointerId = 0);

  // The selection (nullptr when none, or when what was selected is gone or inactive).
  GameObject* currentSelectedGameObject() const;
  // Deselects the old selection and selects the new one (either may be nullptr); ignored while
  // a selection change is being handled.
  void SetSelectedGameObject(GameObject* p_object);
  bool alreadySelecting() const { return selecting_; }
  // What the first navigation key selects when nothing is; else the selectable nearest the top
  // left of the screen.
  GameObject* firstSelectedGameObject() const;
  void firstSelectedGameObject(GameObject* p_object);
  // A navigation key: the selection's move handler (a selectable moves the selection on).
  void Move(MoveDirection p_direction);
  // The submit key (Return, Space) on the selection.
  void Submit();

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

  // A press clears the selection unless it lands on what is selected.
  void SelectOnPress(GameObject* p_hit);

  std::map<int, Pointer> pointers_;
  Ref<GameObject> selected_;
  Ref<GameObject> firstSelected_;
  bool selecting_ = false;
  int dragThreshold_ = 10;
  EventSystem* previous_ = nullptr;
};

}  // namespace Engine
