// Marks its object, in its first frame, as kept across scene loads.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

class KeepAcrossScenes : public Engine::Behaviour {
 public:
  void Start() override { Engine::Object::DontDestroyOnLoad(gameObject()); }
};
