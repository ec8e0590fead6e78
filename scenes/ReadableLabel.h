// A text in a colour that arrives from outside (the player colour the game assigns), kept
// readable: whatever colour is set on it, it is drawn lighter or darker in the same hue until
// it reaches the house's text contrast against what lies behind it.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace Engine {
class Text;
}

namespace Scenes {

// The contrast ratio of two opaque colours (1 .. 21).
float ContrastRatio(const Engine::Color& p_a, const Engine::Color& p_b);

// p_color with its lightness moved (hue and saturation kept) just far enough to reach p_floor:1
// against p_behind: lighter on a dark background, darker on a light one; white or black when
// no lightness reaches it. p_color's alpha is kept.
Engine::Color ReadableOn(const Engine::Color& p_color, const Engine::Color& p_behind, float p_floor);

class ReadableLabel : public Engine::Behaviour {
 public:
  // The brightest thing drawn behind the text, as a colour over the background: the glow of
  // the player colour at its strongest share.
  Engine::Color background;
  float tintShare = 0;  // how much of the text's own colour shows behind it at most
  float floor = 4.5f;

  // After the colour setter painted the label this frame.
  void LateUpdate() override;

 private:
  Engine::Color source_;   // the colour as it arrived
  Engine::Color written_;  // what this wrote, to tell a new colour from its own
  bool wrote_ = false;
};

}  // namespace Scenes
