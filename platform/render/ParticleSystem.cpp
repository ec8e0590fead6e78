#include "platform/render/ParticleSystem.h"

#include "platform/engine/GameObject.h"

namespace Engine {

ParticleSystemRenderer* ParticleSystem::renderer() const { return GetComponent<ParticleSystemRenderer>(); }

}  // namespace Engine
