// Selection and keyboard navigation of selectables.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Engine {

namespace {

// Turns a move event into a new selection, using one shared list of selectables. OnMove picks the
// finder for the key, the finder follows an explicit link or searches the list by screen position,
// and Select hands the winner's game object to the event system. The list holds raw pointers, so
// an object has to leave it before its memory goes.
std::vector<Selectable*>& Registry() {
  static std::vector<Selectable*> all;
  return all;
}

// Automatic (3) shares a bit with both axes, as 3 & 2 = 2. Explicit (4) shares none, so the
// finders test for it before asking here.
bool Has(Navigation::Mode p_mode, Navigation::Mode p_bit) {
  return (static_cast<int>(p_mode) & static_cast<int>(p_bit)) != 0;
}

}  // namespace

const std::vector<Selectable*>& Selectable::allSelectablesArray() { return Registry(); }

// A selectable destroyed without being disabled first still leaves the list.
Selectable::~Selectable() { Unregister(); }

// A repeated call adds no second entry and keeps the first place in the list, which decides ties
// in FindSelectable.
void Selectable::Register() {
  auto& all = Registry();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Selectable::Unregister() { std::erase(Registry(), this); }

void Selectable::Select() {
  EventSystem* events = EventSystem::current();
  // A request made while another selection is under way is dropped, not queued.
  if (!events || events->alreadySelecting()) return;
  events->SetSelectedGameObject(gameObject());
}

void Selectable::OnSelect(BaseEventData& p_event) {
  (void)p_event;
  hasSelection_ = true;
  Evaluate(false);
}

void Selectable::OnDeselect(BaseEventData& p_event) {
  (void)p_event;
  hasSelection_ = false;
  Evaluate(false);
}

void Selectable::FlashPressed() {
  // With no fade the flash would last no time at all, so it falls back to 0.1 seconds.
  flash_ = colors().fadeDuration > 0 ? colors().fadeDuration : 0.1f;
  Evaluate(false);
}

Selectable* Selectable::FindSelectable(Vector2 p_direction) const {
  const auto* own = GetComponent<RectTransform>();
  const float length = p_direction.magnitude();
  if (!own || length <= 0) return nullptr;
  const Vector2 direction = p_direction / length;
  // From the point of this rectangle's edge that faces that way.
  const Rect from = own->screenRect();
  // Dividing by the larger component stretches the unit direction to the rectangle's border: (1,
  // 0) on a width of 100 gives the centre plus 50, and a diagonal gives a corner.
  const float reach = std::max(std::fabs(direction.x), std::fabs(direction.y));
  const Vector2 edge =
      from.center() + Vector2{from.width * direction.x / reach, from.height * direction.y / reach} * 0.5f;
  Selectable* best = nullptr;
  float bestScore = -std::numeric_limits<float>::max();
  for (Selectable* other : Registry()) {
    if (other == this || !other->IsInteractable() || other->navigation_.mode == Navigation::Mode::None) continue;
    const auto* rect = other->GetComponent<RectTransform>();
    if (!rect) continue;
    const Vector2 toward = rect->screenRect().center() - edge;
    const float along = direction.x * toward.x + direction.y * toward.y;
    // Drops what lies behind or exactly sideways, and keeps a zero offset out of the division
    // below.
    if (along <= 0) continue;
    // Far along the direction counts less than being close to its line.
    const float score = along / (toward.x * toward.x + toward.y * toward.y);
    // Offsets (50, 0), (100, 0) and (50, 50) towards the right score 0.02, 0.01 and 0.01. On a tie
    // the earlier entry in the list stays.
    if (score > bestScore) {
      bestScore = score;
      best = other;
    }
  }
  return best;
}

// An explicit link is returned as it is, null when unset, with no fallback to the search.
Selectable* Selectable::FindSelectableOnLeft() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnLeft.Get();
  return Has(navigation_.mode, Navigation::Mode::Horizontal) ? FindSelectable({-1, 0}) : nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnRight.Get();
  return Has(navigation_.mode, Navigation::Mode::Horizontal) ? FindSelectable({1, 0}) : nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnUp.Get();
  return Has(navigation_.mode, Navigation::Mode::Vertical) ? FindSelectable({0, 1}) : nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnDown.Get();
  return Has(navigation_.mode, Navigation::Mode::Vertical) ? FindSelectable({0, -1}) : nullptr;
}

// The finders are virtual, so a derived control such as the slider can change where a key leads
// without replacing this.
void Selectable::OnMove(AxisEventData& p_event) {
  Selectable* next = nullptr;
  switch (p_event.moveDir) {
    case MoveDirection::Left:
      next = FindSelectableOnLeft();
      break;
    case MoveDirection::Right:
      next = FindSelectableOnRight();
      break;
    case MoveDirection::Up:
      next = FindSelectableOnUp();
      break;
    case MoveDirection::Down:
      next = FindSelectableOnDown();
      break;
    case MoveDirection::None:
      break;
  }
  // Explicit links bypass the list's filters, so the target's active state is checked here;
  // without a usable target the event stays untouched.
  if (!next || !next->isActiveAndEnabled()) return;
  p_event.selectedObject = next->gameObject();
  next->Select();
}

}  // namespace Engine
