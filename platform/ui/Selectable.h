// A control that reacts to the pointer: interactable (and the control groups above it), with a
// colour-tint transition of its target graphic for the normal, highlighted, pressed and
// disabled states, faded over the colour block's duration.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"

namespace Engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor = Color::FromRgb(0xF5F5F5);
  Color pressedColor = Color::FromRgb(0xC8C8C8);
  Color selectedColor = Color::FromRgb(0xF5F5F5);
  Color disabledColor = Color::FromRgb(0xC8C8C8, 0.5f);
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;  // seconds
  friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable() const { return interactable_; }
  void interactable(bool p_value);
  Transition transition() const { return transition_; }
  void transition(Transition p_transition) { transition_ = p_transition; }
  const ColorBlock& colors() const { return colors_; }
  void colors(const ColorBlock& p_colors);
  Graphic* targetGraphic() const { return target_.Get(); }
  void targetGraphic(Graphic* p_graphic);

  // Its own flag and every control group above it.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;

  void OnPointerDown(PointerEventData& p_event) override;
  void OnPointerUp(PointerEventData& p_event) override;
  void OnPointerEnter(PointerEventData& p_event) override;
  void OnPointerExit(PointerEventData& p_event) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  bool isPointerDown() const { return pointerDown_; }
  bool isPointerInside() const { return pointerInside_; }
  // Moves the transition towards the current state; p_instant skips the fade.
  void Evaluate(bool p_instant);

 private:
  Color TargetTint() const;

  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Ref<Graphic> target_;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
  bool groupsAllow_ = true;
  // The fade under way.
  Color fadeFrom_ = Color::white();
  Color fadeTo_ = Color::white();
  float fadeElapsed_ = 0;
  float fadeLength_ = 0;
};

}  // namespace Engine
