// Pointer events and the interfaces through which components receive them. A component gets an
// event by deriving from the handler interface; the event system finds the first enabled
// handler on the hit object or its parents.
#pragma once

#include "platform/engine/Geometry.h"

namespace Engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;  // screen pixels, y up
  Vector2 pressPosition;
  Vector2 delta;                          // since the last event of this pointer
  GameObject* pointerEnter = nullptr;     // the object under the pointer
  GameObject* pointerPress = nullptr;     // what took the press (down handler, else click handler)
  GameObject* pointerDrag = nullptr;      // what takes the drag
  GameObject* rawPointerPress = nullptr;  // the object hit when pressed
  bool dragging = false;
  bool eligibleForClick = false;
  // A potential-drag handler may turn the threshold off (sliders follow the pointer at once).
  bool useDragThreshold = true;
  int clickCount = 0;
  // Wheel or two-finger scroll: notches (y positive away from the user, x positive right).
  Vector2 scrollDelta;
  bool used = false;
  void Use() { used = true; }
};

// Keyboard (or controller) navigation between selectables and the selection.
enum class MoveDirection { Left, Up, Right, Down, None };

struct BaseEventData {
  GameObject* selectedObject = nullptr;  // the selection when the event was sent
  bool used = false;
  void Use() { used = true; }
};

struct AxisEventData : BaseEventData {
  MoveDirection moveDir = MoveDirection::None;
  Vector2 moveVector;  // a unit step along the direction (y up)
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& p_event) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& p_event) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& p_event) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& p_event) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& p_event) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& p_event) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& p_event) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& p_event) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& p_event) = 0;
};

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& p_event) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& p_event) = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& p_event) = 0;
};
class IMoveHandler {
 public:
  virtual ~IMoveHandler() = default;
  virtual void OnMove(AxisEventData& p_event) = 0;
};
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& p_event) = 0;
};

}  // namespace Engine
