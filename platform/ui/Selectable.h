// A control that reacts to the pointer and to keyboard navigation: interactable (and the
// control groups above it), with a colour-tint transition of its target graphic for the
// normal, highlighted, pressed, selected and disabled states, faded over the colour block's
// duration. The navigation keys move the selection to the nearest selectable that way
// (automatic), along one axis only, or to the ones named (explicit).
#pragma once

#include <vector>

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

class Selectable;

struct Navigation {
  // Horizontal and vertical are bits: automatic has both.
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  Mode mode = Mode::Automatic;
  Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // explicit mode
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  Selectable() = default;
  Selectable(const Selectable&) = delete;
  Selectable& operator=(const Selectable&) = delete;
  ~Selectable() override;

  bool interactable() const { return interactable_; }
  void interactable(bool p_value);
  Transition transition() const { return transition_; }
  void transition(Transition p_transition) { transition_ = p_transition; }
  const ColorBlock& colors() const { return colors_; }
  void colors(const ColorBlock& p_colors);
  Graphic* targetGraphic() const { return target_.Get(); }
  void targetGraphic(Graphic* p_graphic);

  const Navigation& navigation() const { return navigation_; }
  void navigation(const Navigation& p_navigation) { navigation_ = p_navigation; }

  // Its own flag and every control group above it.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;

  // Makes it the event system's selection.
  void Select();
  // The selectable the navigation keys go to from here, or nullptr.
  virtual Selectable* FindSelectableOnLeft() const;
  virtual Selectable* FindSelectableOnRight() const;
  virtual Selectable* FindSelectableOnUp() const;
  virtual Selectable* FindSelectableOnDown() const;
  // The enabled, interactable, navigable selectable best placed along p_direction (screen, y
  // up): far along it and near its line.
  Selectable* FindSelectable(Vector2 p_direction) const;
  // Every enabled selectable, in the order enabled.
  static const std::vector<Selectable*>& allSelectablesArray();

  void OnPointerDown(PointerEventData& p_event) override;
  void OnPointerUp(PointerEventData& p_event) override;
  void OnPointerEnter(PointerEventData& p_event) override;
  void OnPointerExit(PointerEventData& p_event) override;
  void OnSelect(BaseEventData& p_event) override;
  void OnDeselect(BaseEventData& p_event) override;
  void OnMove(AxisEventData& p_event) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  bool isPointerDown() const { return pointerDown_; }
  bool isPointerInside() const { return pointerInside_; }
  bool hasSelection() const { return hasSelection_; }
  // Shows the pressed state for the fade's length (a press by the submit key).
  void FlashPressed();
  // Moves the transition towards the current state; p_instant skips the fade.
  void Evaluate(bool p_instant);

 private:
  Color TargetTint() const;
  void Register();
  void Unregister();

  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Ref<Graphic> target_;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
  bool hasSelection_ = false;
  float flash_ = 0;  // seconds of pressed look left after a submit
  Navigation navigation_;
  bool groupsAllow_ = true;
  // The fade under way.
  Color fadeFrom_ = Color::white();
  Color fadeTo_ = Color::white();
  float fadeElapsed_ = 0;
  float fadeLength_ = 0;
};

}  // namespace Engine
