// A level meter: a number from 0 to 1 shown as a row of LED images, the last lit one partly
// transparent.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"

// The microphone display's LEDs, from the first to light to the last.
struct MicroUI {
  std::vector<Engine::Ref<Engine::Image>> ModulatorActiveLeds;
};

class ModulatorAnimation : public Engine::Behaviour {
 public:
  ModulatorAnimation();

  float Value() const { return value; }
  void Value(float p_value);

  void Start() override;

  float value = 0.0f;
  MicroUI MicrophoneUI;

 private:
  void Redraw();
};
