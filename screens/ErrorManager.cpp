/*
 * Keeps a queue of popups whose first live entry is the current error. ThrowError resolves a type
 * to a popup through two tables, and OnNewErrorThrow queues it and opens the front one if it is
 * closed. OnErrorClose removes a popup and opens the one now in front. Start fills the first
 * scene's table and each active scene change replaces the local one, so a type raised before
 * either has run finds no popup.
 */
#include "screens/ErrorManager.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Haldor::Error {

ErrorBaseClass* ErrorManager::Lookup(const std::optional<ErrorInstances>& p_instances, ErrorType p_type) {
  if (!p_instances) return nullptr;
  const auto found = p_instances->find(p_type);
  return found == p_instances->end() ? nullptr : found->second.Get();
}

ErrorBaseClass* ErrorManager::ThrowError(ErrorType p_type) {
  // A popup of the current scene wins over the first scene's for the same type.
  ErrorBaseClass* popup = Lookup(LocalErrorInstance, p_type);
  if (!popup) popup = Lookup(GlobalErrorInstance, p_type);
  if (!popup) {
    Engine::Log::Info("ErrorManager.ThrowError " + ToString(p_type) + ": no popup for it in this scene or the first");
    return nullptr;
  }
  Engine::Log::Info("ErrorManager.ThrowError " + ToString(p_type));
  return OnNewErrorThrow(popup);
}

// Prunes at the front only: a destroyed entry further back stays queued until it gets there.
ErrorBaseClass* ErrorManager::CurrentError() {
  while (!QueueError.empty() && QueueError.front().IsMissing()) QueueError.erase(QueueError.begin());
  return QueueError.empty() ? nullptr : QueueError.front().Get();
}

ErrorManager::ErrorInstances ErrorManager::FindAllErrorInstance(const Engine::Scene& p_scene) {
  ErrorInstances found;
  for (Engine::GameObject* root : p_scene.GetRootGameObjects()) {
    for (ErrorBaseClass* error : root->GetComponentsInChildren<ErrorBaseClass>(true)) {
      // Indexing creates an empty slot for a type's first popup; a filled slot means a second one,
      // which replaces it after the warning.
      auto& slot = found[error->Type];
      if (slot) {
        Engine::Log::Warning("ErrorManager.FindAllErrorInstance: " + slot->name() + " and " + error->name() +
                             " both show " + ToString(error->Type) + " in " + p_scene.name() + "; " + error->name() +
                             " is used");
      }
      slot = error;
    }
  }
  return found;
}

// A null popup queues nothing. With A open, a new B of another type waits behind it and A is
// returned; raising B again returns B without a second entry.
ErrorBaseClass* ErrorManager::OnNewErrorThrow(ErrorBaseClass* p_error) {
  if (!p_error) return CurrentError();
  if (std::find(QueueError.begin(), QueueError.end(), p_error) != QueueError.end()) return p_error;
  // Another popup of the same type leaves the queue (it is not closed): one entry per type.
  const auto sameType = std::find_if(
      QueueError.begin(), QueueError.end(),
      [&](const Engine::Ref<ErrorBaseClass>& p_entry) { return p_entry && p_entry->Type == p_error->Type; });
  // The replacement joins at the back rather than taking over the old place: with B and B2 of one
  // type, A, B, C becomes A, C, B2.
  if (sameType != QueueError.end()) QueueError.erase(sameType);
  QueueError.emplace_back(p_error);
  ErrorBaseClass* current = CurrentError();
  // An error that joins behind an open popup must not open that popup a second time.
  if (current && !current->IsOpen()) current->Open();
  return current;
}

void ErrorManager::OnErrorClose(ErrorBaseClass* p_error) {
  // Removed before CurrentError is asked, otherwise the popup just closed could be found in front
  // and opened again.
  std::erase(QueueError, Engine::Ref<ErrorBaseClass>(p_error));
  if (ErrorBaseClass* next = CurrentError()) next->Open();
}

void ErrorManager::Awake() {
  instance = this;
  ErrorSink::Install(this);
  Engine::SceneManager::activeSceneChanged() += Engine::MakeDelegate(this, &ErrorManager::OnActiveSceneChanged);
}

void ErrorManager::Start() {
  // The search walks the active scene's roots, so it runs before the manager is set to outlive
  // that scene.
  GlobalErrorInstance = FindAllErrorInstance(Engine::SceneManager::GetActiveScene());
  Engine::Object::DontDestroyOnLoad(gameObject());
}

void ErrorManager::OnDestroy() {
  Engine::SceneManager::activeSceneChanged() -= Engine::MakeDelegate(this, &ErrorManager::OnActiveSceneChanged);
  ErrorSink::Uninstall(this);
  // Cleared only if it still points here, so a manager that has since taken over stays registered.
  if (instance == this) instance.Reset();
}

// The event's own signature: a member of another one becomes a callable of a fresh identity,
// which -= would not remove.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void ErrorManager::OnActiveSceneChanged(Engine::Scene /*p_previous*/, Engine::Scene p_next) {
  LocalErrorInstance = FindAllErrorInstance(p_next);
}

}  // namespace Haldor::Error
