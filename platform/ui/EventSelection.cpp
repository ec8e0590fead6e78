// The event system's selection, navigation keys, submit key and wheel.
#include <limits>

#include "platform/ui/EventDispatch.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Engine {

namespace {

using EventDispatch::Execute;
using EventDispatch::HandlerObject;

// None leaves the switch and gives the zero vector, as does a value outside the enum; y grows
// upwards, so Up is +1.
Vector2 StepOf(MoveDirection p_direction) {
  switch (p_direction) {
    case MoveDirection::Left:
      return {-1, 0};
    case MoveDirection::Right:
      return {1, 0};
    case MoveDirection::Up:
      return {0, 1};
    case MoveDirection::Down:
      return {0, -1};
    case MoveDirection::None:
      break;
  }
  return {};
}

// The navigable selectable whose top-left corner is nearest the screen's top left.
Selectable* TopLeftSelectable() {
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* selectable : Selectable::allSelectablesArray()) {
    if (!selectable->IsInteractable() || selectable->navigation().mode == Navigation::Mode::None) continue;
    const auto* rect = selectable->GetComponent<RectTransform>();
    if (!rect) continue;
    const Rect onScreen = rect->screenRect();  // pixels, y up
    // Lower is better: a small x is far left and a large top edge is high up. A left edge at 100
    // with its top at 900 scores -800 and beats one at 300 with its top at 1000, which scores
    // -700. The strict comparison below keeps the first one found on a tie.
    const float score = onScreen.x - onScreen.yMax();
    if (score < bestScore) {
      bestScore = score;
      best = selectable;
    }
  }
  return best;
}

}  // namespace

GameObject* EventSystem::firstSelectedGameObject() const { return firstSelected_.Get(); }
void EventSystem::firstSelectedGameObject(GameObject* p_object) { firstSelected_ = p_object; }

GameObject* EventSystem::currentSelectedGameObject() const {
  // An inactive object is hidden from callers but stays in selected_, so it counts as the
  // selection again once it is reactivated.
  GameObject* object = selected_.Get();
  return object && object->activeInHierarchy() ? object : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* p_object) {
  // Handlers run on both sides of the write to selected_. A nested change made from OnDeselect
  // would be overwritten by that write, so it is dropped here.
  if (selecting_) return;
  // Read from the raw reference, not through currentSelectedGameObject, so that an object gone
  // inactive since is still passed to the deselect call.
  GameObject* old = selected_.Get();
  if (old == p_object) return;
  selecting_ = true;
  BaseEventData data;
  data.selectedObject = old;
  if (old) Execute<IDeselectHandler>(old, [&](auto& p_h) { p_h.OnDeselect(data); });
  selected_ = p_object;
  data.selectedObject = p_object;
  if (p_object) Execute<ISelectHandler>(p_object, [&](auto& p_h) { p_h.OnSelect(data); });
  selecting_ = false;
}

// The selection belongs to the keyboard: a press anywhere but on it clears it, so that its look
// does not stay once the pointer is used (a tapped button looks as it did before the tap).
void EventSystem::SelectOnPress(GameObject* p_hit) {
  // What is compared is the object HandlerObject finds for the hit, not the hit itself.
  if (selected_.Get() && HandlerObject<ISelectHandler>(p_hit) != selected_.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::Move(MoveDirection p_direction) {
  if (p_direction == MoveDirection::None) return;
  GameObject* selected = currentSelectedGameObject();
  if (!selected) {
    // With no usable selection the key only picks a starting object and its direction is not used.
    // If no candidate exists either, nullptr is passed on, which also drops an inactive object
    // still held in selected_.
    GameObject* first = firstSelected_.Get();
    if (!first || !first->activeInHierarchy()) {
      Selectable* nearest = TopLeftSelectable();
      first = nearest ? nearest->gameObject() : nullptr;
    }
    SetSelectedGameObject(first);
    return;
  }
  AxisEventData data;
  data.selectedObject = selected;
  data.moveDir = p_direction;
  data.moveVector = StepOf(p_direction);
  // The selection is not changed here; moving it on is up to the handler.
  Execute<IMoveHandler>(selected, [&](auto& p_h) { p_h.OnMove(data); });
}

void EventSystem::Submit() {
  GameObject* selected = currentSelectedGameObject();
  if (!selected) return;
  BaseEventData data;
  data.selectedObject = selected;
  Execute<ISubmitHandler>(selected, [&](auto& p_h) { p_h.OnSubmit(data); });
}

void EventSystem::Scroll(Vector2 p_position, Vector2 p_delta, int p_pointerId) {
  Pointer& pointer = PointerFor(p_pointerId);
  PointerEventData& data = pointer.data;
  // Must come before the position is overwritten: going from (100, 100) to (110, 95) gives (10,
  // -5).
  data.delta = p_position - data.position;
  data.position = p_position;
  GameObject* hit = Hit(p_position);
  UpdateHover(pointer, hit);
  data.scrollDelta = p_delta;
  Resync(pointer);
  if (GameObject* target = HandlerObject<IScrollHandler>(hit)) {
    Execute<IScrollHandler>(target, [&](auto& p_h) { p_h.OnScroll(data); });
  }
  // The data lives on in the pointer's record, so without this reset later events of the same
  // pointer would still carry the wheel's movement.
  data.scrollDelta = {};
}

}  // namespace Engine
