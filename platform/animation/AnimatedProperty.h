// The scene properties that states and timeline tracks animate, read and written as up to four
// channels, and the objects they reach by a path of child names below the animating object.
#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/Geometry.h"

namespace Engine {

class GameObject;

enum class AnimatedProperty {
  Active,            // x >= 0.5: the object is active
  Color,             // the Graphic's colour: r, g, b, a in x, y, z, w
  Alpha,             // the CanvasGroup's alpha in x
  AnchoredPosition,  // the RectTransform's anchored position in x, y
  Scale,             // the RectTransform's local scale in x, y, z
  FillAmount,        // the Image's fill amount in x
};

const char* ToString(AnimatedProperty p_property);
// How many channels of a value the property uses.
int ChannelCount(AnimatedProperty p_property);

// "" is p_root itself; "Panel/Icon" is the child "Icon" of its child "Panel". Null when a name
// on the way is missing.
GameObject* FindAnimatedObject(GameObject* p_root, std::string_view p_path);

// The current value, or nothing when the object lacks the component that holds the property.
std::optional<Vector4> ReadProperty(const GameObject* p_object, AnimatedProperty p_property);
// False when the object lacks the component.
bool WriteProperty(GameObject* p_object, AnimatedProperty p_property, const Vector4& p_value);

Vector4 LerpChannels(const Vector4& p_from, const Vector4& p_to, float p_t);

}  // namespace Engine
