// An on/off selectable: a click flips it; its graphic (the check mark) shows while it is on. In
// a toggle group, turning one on turns the others off, and the last one on stays on unless the
// group allows switching all off.
#pragma once

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class Toggle;

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void allowSwitchOff(bool p_value) { allowSwitchOff_ = p_value; }
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool p_sendCallback = true);
  // Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle* p_toggle, bool p_sendCallback = true);
  void RegisterToggle(Toggle* p_toggle);
  void UnregisterToggle(Toggle* p_toggle);

 private:
  std::vector<Ref<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  using ToggleEvent = EngineEvent<bool>;

  bool isOn() const { return isOn_; }
  void isOn(bool p_value) { Set(p_value, true); }
  void SetIsOnWithoutNotify(bool p_value) { Set(p_value, false); }
  Graphic* graphic() const { return graphic_.Get(); }
  void graphic(Graphic* p_graphic);
  ToggleGroup* group() const { return group_.Get(); }
  void group(ToggleGroup* p_group);
  ToggleEvent& onValueChanged() { return onValueChanged_; }

  void OnPointerClick(PointerEventData& p_event) override;
  // The submit key flips it as a click does.
  void OnSubmit(BaseEventData& p_event) override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool p_value, bool p_notify);
  void ShowGraphic();

  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
  ToggleEvent onValueChanged_;
};

}  // namespace Engine
