/*
 * Turns samples into line points and fits them to the view by scaling the parent transform, not
 * the points. ProcessData runs Draw in a coroutine, which leaves the peak in maxY; Update then
 * applies that peak through FollowScale and the camera's aspect through FollowAspect. Awake has to
 * find the parent, and Start has to read its initial position and scale, before the first Update,
 * since both fits start from those values.
 */
#include "widgets/GraphData.h"

#include <algorithm>
#include <cmath>

#include "audio/MathV.h"
#include "platform/engine/GameObject.h"

namespace {
// Below this the scale is taken as already right.
constexpr float kScaleTolerance = 1e-7f;
}  // namespace

void GraphData::Awake() {
  Instance = this;
  line = gameObject()->GetComponent<Engine::LineRenderer>();
  Scaler = transform()->parent();
  camera = GetComponentInParent<Engine::Camera>();
}

void GraphData::Start() {
  if (Engine::Transform* scaler = Scaler.Get()) {
    xPosInit = scaler->localPosition().x;
    xScaleInit = scaler->localScale().x;
    yScaleInit = scaler->localScale().y;
  }
}

void GraphData::Update() {
  FollowAspect();
  FollowScale();
}

// Multiplies the initial values, not the current ones, so aspect changes don't pile up: an
// xScaleInit of 2 gives 3 at aspect 1.5 and 2 again at 1.0.
void GraphData::FollowAspect() {
  Engine::Camera* view = camera.Get();
  Engine::Transform* scaler = Scaler.Get();
  if (!view || !scaler) return;
  const float aspect = view->aspect();
  if (aspect == lastRatio) return;
  Engine::Vector3 position = scaler->localPosition();
  position.x = xPosInit * aspect;
  scaler->localPosition(position);
  Engine::Vector3 scale = scaler->localScale();
  scale.x = xScaleInit * aspect;
  scaler->localScale(scale);
  lastRatio = aspect;
}

// The curve's height fits the fixed scale, or else the largest sample of the last input; the
// guide line marks that height above and below.
void GraphData::FollowScale() {
  Engine::Transform* scaler = Scaler.Get();
  if (!scaler) return;
  // The default MaxY of -1 hands the choice to maxY. With yScaleInit 1, a height of 0.5 gives a
  // scale of 2, which draws a 0.5 sample at 1.
  const float height = MaxY > 0.0f ? MaxY : maxY;
  // A zero height would make the scale infinite, so the last scale stays.
  if (height == 0.0f || !std::isfinite(height)) return;
  Engine::Vector3 scale = scaler->localScale();
  const float wanted = yScaleInit / height;
  if (std::fabs(scale.y - wanted) <= kScaleTolerance) return;
  scale.y = wanted;
  scaler->localScale(scale);
  if (Engine::LineRenderer* guide = screenLine.Get()) {
    for (int index = 0; index < guide->positionCount(); ++index) {
      Engine::Vector3 point = guide->GetPosition(index);
      point.y = point.y > 0.0f ? height : -height;
      guide->SetPosition(index, point);
    }
  }
}

void GraphData::ProcessData(std::vector<float> p_input) {
  StopAllCoroutines();
  processCoroutine = StartCoroutine(Process(std::move(p_input)));
}

Engine::Routine GraphData::Process(std::vector<float> p_input) {
  Draw(p_input);
  processCoroutine = {};
  co_return;
}

// At most Resolution points, evenly taken from the samples across x from 0 to 1; a cached point
// already in place is kept.
void GraphData::Draw(const std::vector<float>& p_input) {
  Engine::LineRenderer* target = line.Get();
  // Set ahead of the test for a line, so the scale follows the input even without one.
  maxY = MathV::MaxAbs(p_input);
  const int count = std::max(0, std::min(Resolution, static_cast<int>(p_input.size())));
  if (!target) return;
  target->positionCount(count);
  if (count == 0) return;
  if (cachedVector3.size() < static_cast<std::size_t>(count)) cachedVector3 = target->GetPositions();
  // Count is at most the input's size, so the step is at least 1 and index * step stays inside:
  // 100000 samples and 50000 points give step 2 and a last read at 99998.
  const std::size_t step = p_input.size() / static_cast<std::size_t>(count);
  for (int index = 0; index < count; ++index) {
    const Engine::Vector3 point{static_cast<float>(index) / static_cast<float>(count),
                                p_input[static_cast<std::size_t>(index) * step], 0.0f};
    Engine::Vector3& cached = cachedVector3[static_cast<std::size_t>(index)];
    if (cached.x != point.x || cached.y != point.y) cached = point;
  }
  target->SetPositions(std::vector<Engine::Vector3>(cachedVector3.begin(), cachedVector3.begin() + count));
}
