/*
 * Keeps on/off switches and the groups that make them exclusive. Changes of state go through
 * Toggle::Set, which asks the group whether switching off is allowed, stores the value, has the
 * group turn the others off, then updates the graphic and raises the event. The group does its
 * part by calling Set back on its members, with allowSwitchOff_ raised for the time of the call.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/ui/Graphic.h"

namespace Engine {

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& p_t) { return p_t && p_t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& toggle : toggles_) {
    if (toggle && toggle->isOn()) out.push_back(toggle.Get());
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool p_sendCallback) {
  // Without raising the flag, the last toggle still on would refuse to go off. The previous
  // setting is put back afterwards.
  const bool allow = allowSwitchOff_;
  allowSwitchOff_ = true;
  for (const auto& toggle : toggles_) {
    if (toggle) toggle->Set(false, p_sendCallback);
  }
  allowSwitchOff_ = allow;
}

void ToggleGroup::NotifyToggleOn(Toggle* p_toggle, bool p_sendCallback) {
  for (const auto& toggle : toggles_) {
    if (toggle && toggle.Get() != p_toggle) {
      const bool allow = allowSwitchOff_;
      allowSwitchOff_ = true;  // another toggle is on: this one may go off
      toggle->Set(false, p_sendCallback);
      allowSwitchOff_ = allow;
    }
  }
}

void ToggleGroup::RegisterToggle(Toggle* p_toggle) {
  // Duplicates are ignored, so a toggle can register again each time it is enabled.
  if (std::find(toggles_.begin(), toggles_.end(), p_toggle) == toggles_.end()) toggles_.emplace_back(p_toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* p_toggle) {
  std::erase_if(toggles_, [p_toggle](const Ref<Toggle>& p_t) { return p_t.IsMissing() || p_t.Get() == p_toggle; });
}

void Toggle::graphic(Graphic* p_graphic) {
  graphic_ = p_graphic;
  ShowGraphic();
}

void Toggle::group(ToggleGroup* p_group) {
  // The old group is left before the new one is joined. A toggle that is on when it joins turns
  // the others off, with their callbacks.
  if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
  group_ = p_group;
  if (p_group) {
    p_group->RegisterToggle(this);
    if (isOn_) p_group->NotifyToggleOn(this);
  }
}

void Toggle::Set(bool p_value, bool p_notify) {
  ToggleGroup* inGroup = group_.Get();
  bool value = p_value;
  // The last toggle on in a group that does not allow all off stays on.
  if (!value && isOn_ && inGroup && !inGroup->allowSwitchOff()) {
    const auto on = inGroup->ActiveToggles();
    // A refused switch-off becomes equal to the current state, so the next test returns without an
    // event.
    if (on.size() == 1 && on.front() == this) value = true;
  }
  if (value == isOn_) return;
  isOn_ = value;
  // isOn_ is already set here. With A on, turning B on raises A's event with false before B's with
  // true; a silent change silences both.
  if (isOn_ && inGroup) inGroup->NotifyToggleOn(this, p_notify);
  ShowGraphic();
  if (p_notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* shown = graphic_.Get()) shown->enabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& p_event) {
  (void)p_event;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  isOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData& p_event) {
  (void)p_event;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  isOn(!isOn_);
}

// Brings the graphic in line with isOn_, which may have been set before any change was made.
void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* inGroup = group_.Get()) inGroup->RegisterToggle(this);
  ShowGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* inGroup = group_.Get()) inGroup->UnregisterToggle(this);
}

}  // namespace Engine
