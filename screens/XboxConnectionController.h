// The Xbox member of the connection screens' family: it holds the state display only; its
// start-up and its connect action do nothing (Xbox One pairs by PIN).
#pragma once

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "screens/ConnectionController.h"

class XboxConnectionController : public Engine::Behaviour {
 public:
  ConnectionController::AnimatorUI animators;

  void Start() override {}
  void ConnectToConsole() {}
};
