/*
 * Answers for a component's name, tag and transform by forwarding to its object. GameObject sets
 * that pointer after construction, so a component's constructor must not call these.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Engine {

Transform* Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }
void Component::name(std::string p_name) { gameObject_->name(std::move(p_name)); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& p_tag) const { return gameObject_->CompareTag(p_tag); }

// Erasing the owner's pointer frees this component.
void Component::DestroyNow() { gameObject_->Detach(this); }

}  // namespace Engine
