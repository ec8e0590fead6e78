/*
 * Keeps one record per pointer id and turns each press, move and release into handler calls on the
 * objects under that pointer. PointerDown picks the press, click and drag objects, PointerMove
 * works with the drag object chosen then, and PointerUp sends the closing events and clears all
 * three. Each of them first stores the new position and refreshes the hover state, so enter and
 * exit events come before the press or drag events of the same input. The record holds Ref
 * handles, and Resync copies them into the raw pointers of the event data before handlers read
 * them.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/ui/EventDispatch.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiDrawing.h"

namespace Engine {

namespace {

using EventDispatch::Execute;
using EventDispatch::HandlerObject;

EventSystem* g_current = nullptr;

// Lists the object itself first, then its parents up to the root. A null object gives an empty
// chain, which lets UpdateHover treat "over nothing" like any other case.
std::vector<GameObject*> Chain(GameObject* p_object) {
  std::vector<GameObject*> chain;
  for (Transform* at = p_object ? p_object->transform() : nullptr; at; at = at->parent()) {
    chain.push_back(at->gameObject());
  }
  return chain;
}

bool Contains(const std::vector<GameObject*>& p_chain, const GameObject* p_object) {
  return std::find(p_chain.begin(), p_chain.end(), p_object) != p_chain.end();
}

}  // namespace

// Event systems nest: each one remembers which was current before it, and puts that one back if it
// is itself still current when destroyed.
EventSystem::EventSystem() : previous_(g_current) { g_current = this; }
EventSystem::~EventSystem() {
  if (g_current == this) g_current = previous_;
}
EventSystem* EventSystem::current() { return g_current; }

GameObject* EventSystem::Hit(Vector2 p_position) {
  const auto hits = RaycastAll(p_position);
  return hits.empty() ? nullptr : hits.front()->gameObject();
}

// The first use of an id creates its record. References into a std::map survive later insertions,
// so callers can keep theirs while a handler feeds in events for another pointer.
EventSystem::Pointer& EventSystem::PointerFor(int p_id) {
  Pointer& pointer = pointers_[p_id];
  pointer.data.pointerId = p_id;
  return pointer;
}

// Event data readers see live objects only.
void EventSystem::Resync(Pointer& p_pointer) {
  p_pointer.data.pointerEnter = p_pointer.enter.Get();
  p_pointer.data.pointerPress = p_pointer.press.Get();
  p_pointer.data.pointerDrag = p_pointer.drag.Get();
}

// Only the difference between the two parent chains gets events. Moving from button A to button B
// in the same panel sends an exit to A and an enter to B, but nothing to the panel. Exits come
// before enters, and both run from the innermost object outwards.
void EventSystem::UpdateHover(Pointer& p_pointer, GameObject* p_hit) {
  GameObject* old = p_pointer.enter.Get();
  if (old == p_hit) return;
  const auto oldChain = Chain(old);
  const auto newChain = Chain(p_hit);
  // Stored before any handler runs, so exit and enter handlers alike see the new object as
  // pointerEnter.
  p_pointer.enter = p_hit;
  Resync(p_pointer);
  for (GameObject* object : oldChain) {
    if (!Contains(newChain, object)) {
      Execute<IPointerExitHandler>(object, [&](auto& p_h) { p_h.OnPointerExit(p_pointer.data); });
    }
  }
  for (GameObject* object : newChain) {
    if (!Contains(oldChain, object)) {
      Execute<IPointerEnterHandler>(object, [&](auto& p_h) { p_h.OnPointerEnter(p_pointer.data); });
    }
  }
}

void EventSystem::PointerDown(Vector2 p_position, int p_pointerId) {
  Pointer& pointer = PointerFor(p_pointerId);
  PointerEventData& data = pointer.data;
  // The delta needs the previous position, so it is taken before the position is overwritten.
  data.delta = p_position - data.position;
  data.position = p_position;
  data.pressPosition = p_position;
  data.eligibleForClick = true;
  data.dragging = false;
  data.used = false;
  // Turned back on for each press, because the potential-drag handler called at the end may have
  // turned it off for the last one.
  data.useDragThreshold = true;
  GameObject* hit = Hit(p_position);
  UpdateHover(pointer, hit);
  SelectOnPress(hit);
  data.rawPointerPress = hit;
  pointer.clickHandler = HandlerObject<IPointerClickHandler>(hit);
  GameObject* press = HandlerObject<IPointerDownHandler>(hit);
  // The press and click objects can differ. If a child handles down events and its parent handles
  // clicks, the child takes the press while the parent is kept as clickHandler for the release.
  pointer.press = press ? press : pointer.clickHandler.Get();
  pointer.drag = HandlerObject<IDragHandler>(hit);
  pointer.pressed = true;
  Resync(pointer);
  if (press) Execute<IPointerDownHandler>(press, [&](auto& p_h) { p_h.OnPointerDown(data); });
  if (GameObject* drag = pointer.drag.Get()) {
    Execute<IInitializePotentialDragHandler>(drag, [&](auto& p_h) { p_h.OnInitializePotentialDrag(data); });
  }
}

void EventSystem::PointerMove(Vector2 p_position, int p_pointerId) {
  Pointer& pointer = PointerFor(p_pointerId);
  PointerEventData& data = pointer.data;
  data.delta = p_position - data.position;
  data.position = p_position;
  UpdateHover(pointer, Hit(p_position));
  GameObject* drag = pointer.drag.Get();
  if (!pointer.pressed || !drag) return;
  const float threshold = data.useDragThreshold ? static_cast<float>(dragThreshold_) : 0.0f;
  // With a threshold of 10, a press at (100, 100) moved to (106, 108) is exactly 10 pixels away
  // and starts the drag. Once started, it goes on even if the pointer returns to the press
  // position. A threshold of 0 starts it on the first move.
  if (!data.dragging && Vector2::Distance(data.pressPosition, p_position) >= threshold) {
    data.dragging = true;
    Resync(pointer);
    Execute<IBeginDragHandler>(drag, [&](auto& p_h) { p_h.OnBeginDrag(data); });
    // A press that turned into someone else's drag is released and is no click.
    if (GameObject* press = pointer.press.Get(); press && press != drag) {
      // An object that took both the press and the drag does not come here: it gets its up event
      // at the release and can still be clicked.
      Execute<IPointerUpHandler>(press, [&](auto& p_h) { p_h.OnPointerUp(data); });
      pointer.press.Reset();
      data.eligibleForClick = false;
    }
  }
  if (data.dragging) {
    Resync(pointer);
    Execute<IDragHandler>(drag, [&](auto& p_h) { p_h.OnDrag(data); });
  }
}

void EventSystem::PointerUp(Vector2 p_position, int p_pointerId) {
  Pointer& pointer = PointerFor(p_pointerId);
  PointerEventData& data = pointer.data;
  // A release without a press counts as a plain move.
  if (!pointer.pressed) return PointerMove(p_position, p_pointerId);
  // Runs the last stretch as a move, so hover and drag handlers see the final position before the
  // press ends.
  if (data.position != p_position) PointerMove(p_position, p_pointerId);
  GameObject* hit = Hit(p_position);
  Resync(pointer);
  if (GameObject* press = pointer.press.Get()) {
    Execute<IPointerUpHandler>(press, [&](auto& p_h) { p_h.OnPointerUp(data); });
  }
  GameObject* clickTarget = HandlerObject<IPointerClickHandler>(hit);
  // The click needs the same handler under the pointer at press and release. Pressing a button's
  // icon and releasing on its label still clicks the button, since both lead to the same handler
  // object.
  if (data.eligibleForClick && clickTarget && clickTarget == pointer.clickHandler.Get()) {
    ++data.clickCount;
    Execute<IPointerClickHandler>(clickTarget, [&](auto& p_h) { p_h.OnPointerClick(data); });
  }
  if (GameObject* drag = pointer.drag.Get(); drag && data.dragging) {
    Execute<IEndDragHandler>(drag, [&](auto& p_h) { p_h.OnEndDrag(data); });
  }
  // Cleared only after the up, click and end-drag handlers, which can therefore still read
  // dragging and the press objects from the event data.
  pointer.pressed = false;
  data.dragging = false;
  data.eligibleForClick = false;
  pointer.press.Reset();
  pointer.drag.Reset();
  pointer.clickHandler.Reset();
  data.rawPointerPress = nullptr;
  Resync(pointer);
}

// Only the hover ends. A press or drag in progress goes on, and its release is still handled.
void EventSystem::PointerLeave(int p_pointerId) {
  Pointer& pointer = PointerFor(p_pointerId);
  UpdateHover(pointer, nullptr);
}

// Uses find rather than PointerFor, so asking about an unknown pointer adds no record.
bool EventSystem::IsPointerOverGameObject(int p_pointerId) const {
  const auto found = pointers_.find(p_pointerId);
  return found != pointers_.end() && found->second.enter.Get() != nullptr;
}

}  // namespace Engine
