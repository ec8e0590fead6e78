#include "app/BehaviourManager.h"

#include <string>

#include "platform/engine/Log.h"

namespace {
Engine::Routine WaitThenCall(std::shared_ptr<Engine::YieldInstruction> p_wait, VoidHandler p_callback) {
  if (p_wait) co_await p_wait;
  if (p_callback) p_callback();
}
}  // namespace

void BehaviourManager::DoNextUpdate(VoidHandler p_callback) {
  onNextUpdate_ += std::move(p_callback);
  haveOnNextUpdate_.store(true);
}

Engine::RoutineHandle BehaviourManager::WaitAndDo(std::shared_ptr<Engine::YieldInstruction> p_wait,
                                                  VoidHandler p_callback) {
  return StartCoroutine(WaitThenCall(std::move(p_wait), std::move(p_callback)));
}

void BehaviourManager::RunBatch() {
  if (!haveOnNextUpdate_.exchange(false)) return;
  // The batch is taken whole before it runs: each callback runs at most once, and one queued
  // while the batch runs waits for the next update.
  auto batch = onNextUpdate_.TakeAll();
  try {
    for (const auto& callback : *batch) {
      if (callback) callback();
    }
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("BehaviourManager.Update: ") + e.what());
  } catch (...) {
    Engine::Log::Error("BehaviourManager.Update: unknown exception");
  }
}
