/*
 * Turns drags and button clicks into glides between measured page positions. Start and a later
 * change of the view's size run the same sequence: DistributePages places the pages, Measure
 * scrolls through them to fill _positions, and the bullets are refreshed. Button moves, fast
 * swipes and ordinary drag ends pick one of those positions as _lerp_target and set _lerp; Update
 * then carries the container there frame by frame. _positions and _containerSize hold for one
 * layout, so they are rebuilt together, DistributePages first.
 */
#include "widgets/ScrollRectAdvanced.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace {

// Share of the remaining distance covered per second of glide.
constexpr float kLerpSpeed = 7.5f;
// The glide is over below this distance; the bullets switch below kBulletsDistance.
constexpr float kStopDistance = 0.005f;
constexpr float kBulletsDistance = 10.0f;
// A view size change smaller than this (canvas units) keeps the layout.
constexpr float kRelayoutTolerance = 0.5f;

float Distance(Engine::Vector3 p_a, Engine::Vector3 p_b) {
  const Engine::Vector3 d = p_a - p_b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A missing object or one without a Button is skipped, which makes both buttons optional. The
// listener asks the Ref again on each click, so a click does nothing once Get yields null.
void ClickCalls(Engine::GameObject* p_object, const Engine::Ref<ScrollRectAdvanced>& p_self,
                void (ScrollRectAdvanced::*p_move)()) {
  auto* button = p_object ? p_object->GetComponent<Engine::Button>() : nullptr;
  if (!button) return;
  button->onClick().AddListener([p_self, p_move] {
    if (ScrollRectAdvanced* self = p_self.Get()) (self->*p_move)();
  });
}

}  // namespace

Engine::RectTransform* ScrollRectAdvanced::Container() const {
  Engine::Transform* container = _screensContainer.Get();
  return container ? container->gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

void ScrollRectAdvanced::Start() {
  _scroll_rect = GetComponent<Engine::ScrollRect>();
  if (_scroll_rect && _scroll_rect->content()) _screensContainer = _scroll_rect->content()->transform();
  DistributePages();
  _screens = Container() ? Container()->transform()->childCount() : 0;
  _lerp = false;
  // _startingScreen counts from 1, pages from 0; Measure clamps, so 0 or less opens the first
  // page.
  Measure(_startingScreen - 1);
  ChangeBulletsInfo(CurrentScreen());
  const Engine::Ref<ScrollRectAdvanced> self(this);
  ClickCalls(NextButton.Get(), self, &ScrollRectAdvanced::NextScreen);
  ClickCalls(PrevButton.Get(), self, &ScrollRectAdvanced::PreviousScreen);
}

void ScrollRectAdvanced::DistributePages() {
  Engine::RectTransform* container = Container();
  const auto* view = GetComponent<Engine::RectTransform>();
  if (!container || !view) return;
  const Engine::Vector2 size = view->rect().size();
  const float width = size.x;
  const int count = container->transform()->childCount();
  for (int index = 0; index < count; ++index) {
    auto* page = container->transform()->GetChild(index)->gameObject()->GetComponent<Engine::RectTransform>();
    if (!page) continue;
    // With both anchors on the container's left edge, the position below is a plain offset from
    // that edge and sizeDelta is the page's full size.
    page->anchorMin({0.0f, 0.5f});
    page->anchorMax({0.0f, 0.5f});
    page->pivot({0.0f, 0.5f});
    page->anchoredPosition({static_cast<float>(index) * width, 0.0f});
    page->sizeDelta(size);
  }
  // The container spans the view plus one width per further page, from the first page on.
  const float span = static_cast<float>(std::max(count - 1, 0)) * width;
  container->anchorMin({0.0f, 0.0f});
  container->anchorMax({1.0f, 1.0f});
  container->pivot({0.0f, 0.5f});
  container->sizeDelta({span, 0.0f});
  container->anchoredPosition({0.0f, 0.0f});
  // With pivot and position at the left edge, offsetMax.x equals the span: three pages 800 wide
  // give 1600, the scrollable distance rather than the total width.
  _containerSize = static_cast<int>(container->offsetMax().x);
  laidOutSize_ = size;
  pageWidth_ = width;
}

void ScrollRectAdvanced::Measure(int p_page) {
  _positions.clear();
  Engine::RectTransform* container = Container();
  Engine::ScrollRect* scroll = _scroll_rect.Get();
  if (!container || !scroll || _screens <= 0) return;
  if (_screens == 1) {
    // One page: it is the only position, and it is shown.
    _positions.push_back(container->localPosition());
    return;
  }
  const auto last = static_cast<float>(_screens - 1);
  for (int index = 0; index < _screens; ++index) {
    // Scrolling to each page and reading the container back gives the exact local positions that
    // glides later aim for. Pages sit at equal shares of the range: 0, 0.5 and 1 for three.
    scroll->horizontalNormalizedPosition(static_cast<float>(index) / last);
    _positions.push_back(container->localPosition());
  }
  const int page = std::clamp(p_page, 0, _screens - 1);
  scroll->horizontalNormalizedPosition(static_cast<float>(page) / last);
}

int ScrollRectAdvanced::CurrentScreen() const {
  const Engine::RectTransform* container = Container();
  if (!container || _screens <= 1 || _containerSize <= 1) return 0;
  // Staying 1 unit inside both ends keeps the last page's share below 1. With three pages and a
  // size of 1600, offsets 0, 800 and 1600 give 0.002, 1.5 and 2.998, hence pages 0, 1 and 2. The
  // early return for sizes up to 1 keeps the clamp's bounds in order.
  const float offset = std::clamp(std::fabs(container->offsetMin().x), 1.0f, static_cast<float>(_containerSize - 1));
  const int screen = static_cast<int>(offset / static_cast<float>(_containerSize) * static_cast<float>(_screens));
  return std::clamp(screen, 0, _screens - 1);
}

void ScrollRectAdvanced::Update() {
  if (const auto* view = GetComponent<Engine::RectTransform>()) {
    const Engine::Vector2 size = view->rect().size();
    if (std::fabs(size.x - laidOutSize_.x) > kRelayoutTolerance ||
        std::fabs(size.y - laidOutSize_.y) > kRelayoutTolerance) {
      // Keep the page the user is on (or heading to) across the new layout.
      int page = CurrentScreen();
      // During a glide the page being headed for counts, not the one passing by. FindClosestFrom
      // returns a copy of a list element, so the search finds its index.
      if (_lerp && !_positions.empty()) {
        const Engine::Vector3 target = FindClosestFrom(_lerp_target, _positions);
        page = static_cast<int>(std::find(_positions.begin(), _positions.end(), target) - _positions.begin());
      }
      // The page has to be known by now: this call moves the container back to the first page and
      // replaces _containerSize.
      DistributePages();
      // The old target belongs to the previous layout, and Measure shows the page at once.
      _lerp = false;
      Measure(page);
      ChangeBulletsInfo(CurrentScreen());
    }
  }
  Engine::RectTransform* container = Container();
  if (_lerp && container) {
    // A 0.02 s frame covers 0.15 of the way, so 100 units become 85. The cap at 1 makes a long
    // frame land on the target instead of overshooting.
    const float share = std::clamp(Engine::Time::DeltaTime() * kLerpSpeed, 0.0f, 1.0f);
    const Engine::Vector3 from = container->localPosition();
    container->localPosition(from + (_lerp_target - from) * share);
    const float remaining = Distance(container->localPosition(), _lerp_target);
    // Covering a share of the rest each frame only approaches the target, so the last bit is set
    // outright.
    if (remaining < kStopDistance) {
      _lerp = false;
      container->localPosition(_lerp_target);
    }
    // MoveTo has already switched the bullets, but a snap after a slow drag has not; its bullets
    // change here.
    if (remaining < kBulletsDistance) ChangeBulletsInfo(CurrentScreen());
  }
  // Counts frames, not time: a limit of 30 is half a second at 60 frames per second.
  if (_fastSwipeTimer) ++_fastSwipeCounter;
}

void ScrollRectAdvanced::MoveTo(int p_page) {
  if (p_page < 0 || p_page >= static_cast<int>(_positions.size())) return;
  _lerp = true;
  _lerp_target = _positions[static_cast<std::size_t>(p_page)];
  // The scroll view's own glide would fight the carousel's.
  if (Engine::ScrollRect* scroll = _scroll_rect.Get()) scroll->StopMovement();
  ChangeBulletsInfo(p_page);
}

void ScrollRectAdvanced::NextScreen() {
  const int current = CurrentScreen();
  if (current < _screens - 1) MoveTo(current + 1);
}

void ScrollRectAdvanced::PreviousScreen() {
  const int current = CurrentScreen();
  if (current > 0) MoveTo(current - 1);
}

// Counts from the page at the drag's start because the drag itself may have crossed a boundary.
// With three pages 800 wide, a 600 unit swipe from page 0 already reads as page 1, and NextScreen
// would go on to page 2.
void ScrollRectAdvanced::NextScreenCommand() {
  if (_currentScreen < _screens - 1) MoveTo(_currentScreen + 1);
}

void ScrollRectAdvanced::PrevScreenCommand() {
  if (_currentScreen > 0) MoveTo(_currentScreen - 1);
}

void ScrollRectAdvanced::ChangeBulletsInfo(int p_currentScreen) {
  Engine::GameObject* pagination = Pagination.Get();
  if (!pagination) return;
  const Engine::Transform* bullets = pagination->transform();
  for (int index = 0; index < bullets->childCount(); ++index) {
    if (auto* toggle = bullets->GetChild(index)->gameObject()->GetComponent<Engine::Toggle>()) {
      toggle->isOn(index == p_currentScreen);
    }
  }
}

Engine::Vector3 ScrollRectAdvanced::FindClosestFrom(Engine::Vector3 p_start,
                                                    const std::vector<Engine::Vector3>& p_positions) {
  Engine::Vector3 closest;
  float best = std::numeric_limits<float>::infinity();
  for (const Engine::Vector3& position : p_positions) {
    const float distance = Distance(position, p_start);
    // The strict comparison keeps the earlier position on a tie.
    if (distance < best) {
      best = distance;
      closest = position;
    }
  }
  return closest;
}

void ScrollRectAdvanced::BeginDrag() {
  const Engine::RectTransform* container = Container();
  _startPosition = container ? container->localPosition() : Engine::Vector3{};
  _fastSwipeCounter = 0;
  _fastSwipeTimer = true;
  _currentScreen = CurrentScreen();
}

void ScrollRectAdvanced::OnBeginDrag(Engine::PointerEventData& p_event) {
  (void)p_event;
  BeginDrag();
}

void ScrollRectAdvanced::OnDrag(Engine::PointerEventData& p_event) {
  (void)p_event;
  // A glide left running would pull the container against the drag.
  _lerp = false;
  // The first drag event records the start again, since a glide may have moved the container after
  // OnBeginDrag.
  if (_startDrag) {
    BeginDrag();
    _startDrag = false;
  }
}

void ScrollRectAdvanced::OnEndDrag(Engine::PointerEventData& p_event) {
  (void)p_event;
  // Set before the early return, so that the next drag records its start in any case.
  _startDrag = true;
  Engine::ScrollRect* scroll = _scroll_rect.Get();
  Engine::RectTransform* container = Container();
  if (!scroll || !container || !scroll->horizontal()) return;
  // Frames are counted only while a drag is on.
  _fastSwipeTimer = false;
  const Engine::Vector3 now = container->localPosition();
  if (UseFastSwipe) {
    fastSwipe = false;
    // Positive when the content moved left, towards later pages. With the default limits, 150
    // units within 30 frames is a fast swipe, while 100 units or 31 frames falls through to the
    // nearest page.
    const float moved = _startPosition.x - now.x;
    if (_fastSwipeCounter <= _fastSwipeTarget && std::fabs(moved) > static_cast<float>(FastSwipeThreshold)) {
      fastSwipe = true;
      if (moved > 0) {
        NextScreenCommand();
      } else {
        PrevScreenCommand();
      }
      return;
    }
  }
  if (_positions.empty()) return;
  _lerp = true;
  _lerp_target = FindClosestFrom(now, _positions);
  scroll->StopMovement();
}
