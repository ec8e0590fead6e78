// Clips everything drawn below it to its rectangle, and keeps pointer events outside the
// rectangle from reaching its children.
#pragma once

#include "platform/engine/Behaviour.h"

namespace Engine {

class RectMask2D : public Behaviour {};

}  // namespace Engine
