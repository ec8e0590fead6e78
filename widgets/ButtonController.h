// The parts of a button (picture, label, the button itself) gathered on one object, so that a
// list built from a template can reach them; no behaviour of its own.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class ButtonController : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Image> image;
  Engine::Ref<Engine::Text> title;
  Engine::Ref<Engine::Button> button;
};
