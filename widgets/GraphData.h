// Draws an array of audio samples as a line scaled to the largest sample (the waveform view),
// widened with the camera's aspect ratio. The last one created is reachable as Instance.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

class GraphData : public Engine::Behaviour {
 public:
  static inline Engine::Ref<GraphData> Instance;

  // Stops any drawing in progress and draws p_input.
  void ProcessData(std::vector<float> p_input);
  bool IsProcessing() const { return processCoroutine.IsRunning(); }

  void Awake() override;
  void Start() override;
  void Update() override;

  Engine::Ref<Engine::Transform> Scaler;
  Engine::Ref<Engine::LineRenderer> line;
  Engine::Ref<Engine::LineRenderer> screenLine;
  Engine::RoutineHandle processCoroutine;
  int Resolution = 50000;
  float MaxY = -1.0f;
  float maxY = 1.0f;
  float xPosInit = 0.0f;
  float xScaleInit = 0.0f;
  float yScaleInit = 0.0f;
  Engine::Ref<Engine::Camera> camera;
  float lastRatio = 0.0f;
  std::vector<Engine::Vector3> cachedVector3;

 private:
  Engine::Routine Process(std::vector<float> p_input);
  void Draw(const std::vector<float>& p_input);
  void FollowAspect();
  void FollowScale();
};
