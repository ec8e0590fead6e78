// A paged carousel over a horizontal scroll view on the same object: its content's children are
// pages laid out one view width apart; a drag that ends snaps to the nearest page, a short quick
// drag moves one page on, and the carousel glides to its target page. Pagination bullets
// (toggles) and optional next/previous buttons follow the page shown.
//
// Pages are laid out in the canvas's units (the view's own width), not in screen pixels, and
// again whenever the view's size changes (a resized window), keeping the page shown.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ScrollRect.h"

class ScrollRectAdvanced : public Engine::Behaviour,
                           public Engine::IBeginDragHandler,
                           public Engine::IDragHandler,
                           public Engine::IEndDragHandler {
 public:
  void Start() override;
  void Update() override;
  void OnBeginDrag(Engine::PointerEventData& p_event) override;
  void OnDrag(Engine::PointerEventData& p_event) override;
  void OnEndDrag(Engine::PointerEventData& p_event) override;

  // One page from the page shown now (the buttons).
  void NextScreen();
  void PreviousScreen();
  // One page from the page shown when the last drag began (the end of a fast swipe).
  void NextScreenCommand();
  void PrevScreenCommand();
  // Index (from 0) of the page shown now; 0 with one page or none.
  int CurrentScreen() const;
  // Turns on the bullet of that index and off all the others.
  void ChangeBulletsInfo(int p_currentScreen);
  // The first of the positions nearest to p_start; the zero vector when there are none.
  static Engine::Vector3 FindClosestFrom(Engine::Vector3 p_start, const std::vector<Engine::Vector3>& p_positions);
  // Lays the pages out side by side, each the size of this view.
  void DistributePages();

  Engine::Ref<Engine::Transform> _screensContainer;
  int _screens = 1;
  int _startingScreen = 1;
  bool _fastSwipeTimer = false;
  int _fastSwipeCounter = 0;
  int _fastSwipeTarget = 30;
  std::vector<Engine::Vector3> _positions;
  Engine::Ref<Engine::ScrollRect> _scroll_rect;
  Engine::Vector3 _lerp_target;
  bool _lerp = false;
  int _containerSize = 0;
  Engine::Ref<Engine::GameObject> Pagination;
  Engine::Ref<Engine::GameObject> NextButton;
  Engine::Ref<Engine::GameObject> PrevButton;
  bool UseFastSwipe = true;
  int FastSwipeThreshold = 100;
  bool _startDrag = true;
  Engine::Vector3 _startPosition;
  int _currentScreen = 0;
  bool fastSwipe = false;

 private:
  Engine::RectTransform* Container() const;
  // Page positions and the container's span for the layout now, then shows p_page.
  void Measure(int p_page);
  void MoveTo(int p_page);
  void BeginDrag();

  // The view's size the pages were laid out for; a change lays them out again.
  Engine::Vector2 laidOutSize_;
  // The page width of that layout, in canvas units.
  float pageWidth_ = 0.0f;
};
