// A particle effect as data: the system itself and the renderer on the same object that draws
// its particles with a material (its tint is the material colour "_TintColor"). The backend
// simulates nothing here; scripts only recolour the effect.
#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Renderers.h"

namespace Engine {

class ParticleSystemRenderer : public Renderer {};

class ParticleSystem : public Component {
 public:
  static constexpr const char* kTintColor = "_TintColor";

  // The particle renderer on this system's object, or nullptr when it has none.
  ParticleSystemRenderer* renderer() const;
};

}  // namespace Engine
