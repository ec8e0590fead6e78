// The engine's world and frame loop: scenes and their objects, the behaviour list, routines,
// time, input, application state, preferences and data assets. One runtime is current at a
// time; the engine's static services (SceneManager, Time, Input, PlayerPrefs...) reach it.
//
// Order of one frame: input and focus, Start of new behaviours, Update, routines, LateUpdate,
// OnGUI, drawing, then deferred destroys, the pending scene load and the quit.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Event.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/PrefsStore.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SettingsOpener.h"
#include "platform/engine/SystemInfo.h"

namespace Engine {

class Behaviour;
class DataAsset;
class GameObject;
namespace detail {
struct SceneData;
}

struct RuntimeOptions {
  std::unique_ptr<Clock> clock;       // a RealClock when empty
  std::unique_ptr<PrefsStore> prefs;  // an in-memory store when empty
  std::optional<RuntimePlatform> platform;
  std::optional<SystemLanguage> systemLanguage;
  std::function<NetworkReachability()> reachability;  // the machine's interfaces when empty
  std::function<bool(const std::string&)> urlOpener;  // the system's browser when empty
  SettingsOpener settingsOpener;                      // the system's settings programs when empty
  int screenWidth = 1080;
  int screenHeight = 1920;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions p_options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();

  // Loads build index 0 at once (its objects wake now, start in the first frame).
  void Start();
  // Runs one frame at the clock's current time.
  void Step();
  // Manual clock only: moves time on, then runs one frame.
  void Step(double p_seconds);
  void RunFrames(int p_frames, double p_secondsPerFrame);
  // Steps frames of p_secondsPerFrame until p_seconds have passed or the app quit.
  void RunFor(double p_seconds, double p_secondsPerFrame = 1.0 / 60);
  // The real loop: frames at the target frame rate (60 when none is set) until quit or until
  // p_keepGoing says no. With a manual clock it moves time on by one frame period per frame.
  void Run(const std::function<bool()>& p_keepGoing = {});
  // One turn of that loop: the wake-ups due before the next frame, then the frame.
  void RunFrame();
  bool IsQuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  bool HasQuit() const { return quitDone_; }
  // The low-latency wake-up: between frames the real loop also wakes every p_seconds and raises
  // Ticked (the capture refreshes, sends and polls the network there), while Update and drawing
  // stay at the frame rate. 0, the default, means no wake-ups between frames.
  void TickPeriod(double p_seconds);
  double TickPeriod() const { return tickPeriod_; }
  Event<>& Ticked() { return ticked_; }
  // Raises Ticked at the clock's current time (the loop does it between frames; tests call it).
  void Tick();
  // Hook for the drawing backend, called once per frame after OnGUI.
  void SetDrawHook(std::function<void()> p_draw) { draw_ = std::move(p_draw); }

  ManualClock* manualClock() const;
  const Clock& clock() const { return *clock_; }

  // --- used by the engine's own classes ---
  void RegisterScene(std::string p_name, SceneBuilder p_builder);
  void RequestLoad(int p_buildIndex);
  bool LoadPending() const { return pendingLoad_.has_value(); }
  int BuildIndexOf(const std::string& p_name) const;
  int SceneCount() const { return static_cast<int>(build_.size()); }
  const std::string& SceneName(int p_buildIndex) const;
  Scene ActiveScene() const;
  Scene MakeScene(const detail::SceneData& p_data) const;
  detail::SceneData* SceneByHandle(int p_handle) const;
  detail::SceneData* CreationScene() const { return active_; }
  detail::SceneData* KeptScene() const { return kept_.get(); }
  std::vector<detail::SceneData*> LoadedScenes() const;
  bool IsBuildingScene() const { return building_ > 0; }
  Event<Scene, Scene>& ActiveSceneChanged() { return activeSceneChanged_; }
  Event<Scene>& SceneLoaded() { return sceneLoaded_; }

  void AddBehaviour(Behaviour* p_behaviour);
  void RemoveBehaviour(Behaviour* p_behaviour);
  void ScheduleDestroy(Object* p_object);
  void StartRoutine(const std::shared_ptr<detail::RoutineState>& p_state);
  void StopRoutinesOf(const Behaviour* p_owner);
  void StopRoutine(const std::shared_ptr<detail::RoutineState>& p_state);

  double startTime() const { return startTime_; }
  double frameTime() const { return frameTime_; }
  double deltaTime() const { return deltaTime_; }
  double levelLoadTime() const { return levelLoadTime_; }
  long long frameCount() const { return frameCount_; }

  struct InputState;
  InputState& input() { return *input_; }
  struct AppState;
  AppState& app() { return *app_; }
  std::vector<std::unique_ptr<DataAsset>>& assets() { return assets_; }

 private:
  void BeginFrame();
  // Sleeps until p_frameEnd, raising Ticked on the tick period's grid meanwhile.
  void WaitForNextFrame(double p_frameEnd);
  void DeliverFocus();
  void RunStarts();
  void RunRoutines();
  void EndFrame();
  void ProcessDestroys();
  void LoadNow(int p_buildIndex);
  void DeliverQuit();
  void Teardown();
  void CompactBehaviours();
  void Resume(const std::shared_ptr<detail::RoutineState>& p_state);
  void SweepRoutines();
  template <class F>
  void ForEachBehaviour(F&& p_call);

  std::unique_ptr<Clock> clock_;
  std::unique_ptr<PrefsStore> prefs_;
  std::vector<std::pair<std::string, SceneBuilder>> build_;
  std::vector<std::unique_ptr<detail::SceneData>> loaded_;  // the active scene and older ones being unloaded
  std::unique_ptr<detail::SceneData> kept_;
  detail::SceneData* active_ = nullptr;
  int nextSceneHandle_ = 1;
  int building_ = 0;
  std::optional<int> pendingLoad_;
  Event<Scene, Scene> activeSceneChanged_;
  Event<Scene> sceneLoaded_;

  std::vector<Behaviour*> behaviours_;
  std::vector<Ref<Behaviour>> pendingWake_;  // created during the scene build under way
  bool behavioursDirty_ = false;
  std::vector<std::shared_ptr<detail::RoutineState>> routines_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<std::unique_ptr<DataAsset>> assets_;

  std::unique_ptr<InputState> input_;
  std::unique_ptr<AppState> app_;
  std::function<void()> draw_;
  Event<> ticked_;
  double tickPeriod_ = 0;
  double nextTick_ = 0;

  double startTime_ = 0;
  double frameTime_ = 0;
  double deltaTime_ = 0;
  double levelLoadTime_ = 0;
  long long frameCount_ = 0;
  bool quitRequested_ = false;
  bool quitDone_ = false;
};

}  // namespace Engine
