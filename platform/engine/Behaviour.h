// A component with a life: the frame loop calls the hooks it overrides, in this order per
// object: Awake and OnEnable when it comes to life in an active object, Start before its first
// Update, then Update / LateUpdate / OnGUI every frame while enabled, OnDisable when disabled or
// deactivated, OnDestroy when destroyed. An exception from a hook is logged; the frame goes on.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Engine {

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void enabled(bool p_enabled);
  bool isActiveAndEnabled() const { return live_; }

  // Runs the routine up to its first wait now; null handle when this object is inactive.
  RoutineHandle StartCoroutine(Routine p_routine);
  void StopCoroutine(const RoutineHandle& p_routine);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool p_hasFocus) { (void)p_hasFocus; }
  virtual void OnApplicationQuit() {}

 protected:
  void DestroyNow() override;

 private:
  friend class GameObject;
  friend class Runtime;
  // Brings Awake/OnEnable/OnDisable in line with the enabled flag and the object's activity.
  void RefreshLife();
  // The destruction steps, split so that an object's whole tree is disabled before any of it
  // hears OnDestroy.
  void Disable();
  void Finish();
  template <class Hook>
  void Call(Hook p_hook, const char* p_name);

  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool started_ = false;
  bool destroyed_ = false;
  bool wakePending_ = false;  // created during a scene build: wakes when the build is over
  std::size_t slot_ = 0;      // index in the runtime's behaviour list
};

}  // namespace Engine
