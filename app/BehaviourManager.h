// The frame scheduler: runs queued callbacks at the start of its next per-frame update, runs a
// callback after a wait, and hosts routines for code that has no behaviour of its own.
#pragma once

#include <atomic>
#include <memory>

#include "app/GlobalTypes.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"

class BehaviourManager : public Engine::Behaviour {
 public:
  static BehaviourManager* Instance() { return instance_.Get(); }
  static void Instance(BehaviourManager* p_manager) { instance_ = p_manager; }

  // The callbacks queued for the next update, combined in the order they were added.
  static Engine::Event<>& OnNextUpdate() { return onNextUpdate_; }
  // Safe from any thread: the queue is swapped atomically.
  static void DoNextUpdate(VoidHandler p_callback);

  // Starts a routine on this manager that waits (when p_wait is not null) and then calls back.
  Engine::RoutineHandle WaitAndDo(std::shared_ptr<Engine::YieldInstruction> p_wait, VoidHandler p_callback);
  template <class W>
  requires std::is_base_of_v<Engine::YieldInstruction, W> Engine::RoutineHandle WaitAndDo(W p_wait,
                                                                                          VoidHandler p_callback) {
    return WaitAndDo(std::make_shared<W>(std::move(p_wait)), std::move(p_callback));
  }

  // The last manager created is the registered one.
  void Awake() override { instance_ = this; }
  void Update() override { RunBatch(); }

 private:
  void RunBatch();

  static inline Engine::Ref<BehaviourManager> instance_;
  static inline Engine::Event<> onNextUpdate_;
  static inline std::atomic<bool> haveOnNextUpdate_{false};
};
