// One animatable property of a scene object, as animation states and timeline tracks change it:
// its activity, a graphic's colour or alpha (a control group's alpha first), a rectangle's
// anchored position, size, local scale or rotation, an image's fill amount.
#pragma once

#include "platform/engine/Object.h"

namespace Engine {

class GameObject;

enum class AnimatedPropertyKind { Active, Color, Alpha, AnchoredPosition, SizeDelta, LocalScale, LocalRotationZ, FillAmount };

// Up to four components: x, y, z, w (a colour's r, g, b, a; a single number in x).
struct AnimatedValue {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const AnimatedValue&, const AnimatedValue&) = default;
  static AnimatedValue Lerp(const AnimatedValue& p_from, const AnimatedValue& p_to, float p_t);
};

struct AnimatedProperty {
  Ref<GameObject> target;
  AnimatedPropertyKind kind = AnimatedPropertyKind::Alpha;

  // The current value; zero when the target or its component is missing.
  AnimatedValue Read() const;
  // Writes the value; a missing target or component is skipped.
  void Write(const AnimatedValue& p_value) const;
};

}  // namespace Engine
