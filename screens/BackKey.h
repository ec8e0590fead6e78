// The back key held, as one screen sees it: a hold counts only when its press began on this
// screen. A key still down from the screen before (whose own press or hold opened this one) is
// ignored until it is released, so that one press never acts on two screens.
#pragma once

#include "platform/engine/Input.h"

class BackKey {
 public:
  // When the screen is created (or starts): a key already down belongs to the screen before.
  void Reset() { armed_ = !Engine::Input::GetKey(Engine::KeyCode::Escape); }

  // Every frame: the back key is down and its press began on this screen.
  bool Held() {
    if (!Engine::Input::GetKey(Engine::KeyCode::Escape)) {
      armed_ = true;  // the next press is this screen's
      return false;
    }
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) armed_ = true;
    return armed_;
  }

 private:
  bool armed_ = false;
};
