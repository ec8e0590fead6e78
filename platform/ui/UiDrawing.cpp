/*
 * Turns the UI tree into draw commands and finds the graphics under a pointer. Both jobs are
 * walkers over the same tree: a node's graphics are visited before its children, and a mask's clip
 * encloses only the children. Drawing appends commands in that order, after those of the scene,
 * while hit testing collects graphics and reverses them.
 */
#include "platform/ui/UiDrawing.h"

#include <algorithm>

#include "platform/engine/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneDrawing.h"
#include "platform/ui/UiTree.h"

namespace Engine {

namespace {

class DrawListBuilder final : public UiWalker {
 public:
  DrawListBuilder(DrawList& p_list, ITextMetrics* p_metrics) : list_(p_list), metrics_(p_metrics) {}

 protected:
  void Visit(Graphic& p_graphic, const WalkState& p_state) override {
    // Fully faded graphics add no commands, but Raycaster does not look at alpha, so they can
    // still be hit.
    if (p_state.alpha <= 0) return;
    const RectTransform* rect = p_graphic.rectTransform();
    if (!rect) return;
    DrawContext context{
        list_, metrics_, PixelRect(*rect, p_state), p_state.scaleFactor, p_state.alpha, p_graphic.GetInstanceID()};
    p_graphic.OnPopulate(context);
  }
  // The walk has already intersected p_clip with the enclosing masks.
  void EnterClip(const Rect& p_clip) override {
    DrawCommand& command = list_.commands.emplace_back();
    command.op = DrawOp::PushClip;
    command.rect = p_clip;
  }
  void LeaveClip() override { list_.commands.emplace_back().op = DrawOp::PopClip; }

 private:
  DrawList& list_;
  ITextMetrics* metrics_;
};

class Raycaster final : public UiWalker {
 public:
  explicit Raycaster(Vector2 p_screen) : screen_(p_screen) {}
  std::vector<Graphic*> hits;

 protected:
  void Visit(Graphic& p_graphic, const WalkState& p_state) override {
    if (!p_graphic.raycastTarget() || !p_state.blocksRaycasts) return;
    // Clips count y from the top, the pointer from the bottom: on a screen 1000 pixels high, y 900
    // becomes 100.
    if (p_state.clipped && !p_state.clip.Contains({screen_.x, p_state.screenHeight - screen_.y})) return;
    if (p_graphic.Raycast(screen_)) hits.push_back(&p_graphic);
  }

 private:
  Vector2 screen_;
};

}  // namespace

void BuildDrawList(DrawList& p_list, ITextMetrics* p_metrics) {
  // Comes before the walk, which reads the rectangles that layout settles.
  RunLayout(p_metrics);
  p_list.Clear();
  p_list.width = Screen::width();
  p_list.height = Screen::height();
  // Scene renderers under the canvases, which draw over the screen.
  AppendSceneRenderers(p_list);
  DrawListBuilder builder(p_list, p_metrics);
  builder.Walk();
  // Labels drawn from OnGUI go over every canvas.
  if (p_metrics) GUI::AppendLabels(p_list, *p_metrics);
}

std::vector<Graphic*> RaycastAll(Vector2 p_screen) {
  Raycaster raycaster(p_screen);
  raycaster.Walk();
  std::reverse(raycaster.hits.begin(), raycaster.hits.end());
  return raycaster.hits;
}

}  // namespace Engine
