// Shows error popups one at a time. Any part of the app raises an error by its type (directly, or
// through the error seam that lower layers see); the popup of that type comes from the current
// scene, else from the first scene, joins the queue, and the first of the queue is the one open.
// Closing it opens the next.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "app/IErrorSink.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "screens/ErrorBaseClass.h"

namespace Haldor::Error {

class ErrorManager : public Engine::Behaviour, public IErrorSink {
 public:
  using ErrorType = Haldor::Error::ErrorType;
  using ErrorBaseClass = Haldor::Error::ErrorBaseClass;
  using ErrorInstances = std::map<ErrorType, Engine::Ref<ErrorBaseClass>>;

  static ErrorManager* Instance() { return instance.Get(); }
  static void Instance(ErrorManager* p_manager) { instance = p_manager; }

  // The current error after the change; the popup itself when it was queued already; nullptr
  // when neither scene holds a popup of that type.
  ErrorBaseClass* ThrowError(ErrorType p_type);
  // The first live entry of the queue; entries destroyed with their scene are dropped first.
  ErrorBaseClass* CurrentError();
  // Every error popup under the scene's roots, inactive ones included, by type.
  static ErrorInstances FindAllErrorInstance(const Engine::Scene& p_scene);
  ErrorBaseClass* OnNewErrorThrow(ErrorBaseClass* p_error);
  void OnErrorClose(ErrorBaseClass* p_error);

  void RaiseError(ErrorType p_type) override { ThrowError(p_type); }

  void Awake() override;
  // The first scene's popups are gathered here, then the manager (and the popups under it) is
  // kept across scene loads.
  void Start() override;
  void OnDestroy() override;

  std::vector<Engine::Ref<ErrorBaseClass>> QueueError;
  std::optional<ErrorInstances> GlobalErrorInstance;
  std::optional<ErrorInstances> LocalErrorInstance;

 private:
  // Scenes by value, as the engine's event passes them: the member delegate then keeps the
  // identity that unsubscribing needs.
  void OnActiveSceneChanged(Engine::Scene p_previous, Engine::Scene p_next);
  static ErrorBaseClass* Lookup(const std::optional<ErrorInstances>& p_instances, ErrorType p_type);

  static inline Engine::Ref<ErrorManager> instance;
};

}  // namespace Haldor::Error
