// One animatable property of a scene object, as animation states and timeline tracks change it:
// its activity, a graphic's colour or alpha (a control group's alpha first), a rectangle's
// anchored position, size, local scale or rotation, an image's fill amount.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Object.h"

namespace Engine {

class GameObject;

enum class AnimatedPropertyKind {
  Active,
  Color,
  Alpha,
  AnchoredPosition,
  SizeDelta,
  LocalScale,
  LocalRotationZ,
  FillAmount
};

// Up to four components: x, y, z, w (a colour's r, g, b, a; a single number in x).
struct AnimatedValue {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const AnimatedValue&, const AnimatedValue&) = default;
  static AnimatedValue Lerp(const AnimatedValue& p_from, const AnimatedValue& p_to, float p_t);
};

// The target is found per player (animator or timeline director), so that an asset shared by
// copies of an object template animates each copy's own objects: either a path below the
// player's object ("" the object itself, "Panel/Title" by names), or a reference, which the
// first player below which it lies turns into such a path (see TargetPath.h).
struct AnimatedProperty {
  Ref<GameObject> target;
  AnimatedPropertyKind kind = AnimatedPropertyKind::Alpha;
  // Wins over target when set; filled from target by the first player that resolves it.
  mutable std::optional<std::string> path{};

  static AnimatedProperty Below(std::string p_path, AnimatedPropertyKind p_kind);

  // The current value of that property on p_object; zero when it or its component is missing.
  static AnimatedValue ReadOn(GameObject* p_object, AnimatedPropertyKind p_kind);
  // Writes the value; a missing object or component is skipped.
  static void WriteOn(GameObject* p_object, AnimatedPropertyKind p_kind, const AnimatedValue& p_value);
  // The same on the referenced target, for a property used without a player.
  AnimatedValue Read() const { return ReadOn(target.Get(), kind); }
  void Write(const AnimatedValue& p_value) const { WriteOn(target.Get(), kind, p_value); }
};

}  // namespace Engine
