/*
 * Renders the loaded scenes off screen and inspects the resulting draw list for layout problems. A
 * render sets size and language first, then draws a frame and keeps its commands; the check walks
 * those commands in drawing order, tracking clips, and ties each text back to its live object
 * through the source id. Lines that are clipped away or covered are dropped before the rectangle,
 * text and control checks run. Because ids and layouts are read from live objects, the scenes must
 * still be as they were when the list was rendered.
 */
#include "tests/screens/ScreenChecks.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Testing {

namespace {

using Engine::DrawCommand;
using Engine::DrawOp;
using Engine::Rect;

constexpr float kTolerance = 1.0f;  // pixels: rounding of the layout

// What the checks know of one drawn element.
struct Element {
  Engine::GameObject* object = nullptr;
  Rect box;  // its rectangle on screen, top-left origin
};

// Flips the y axis: on a screen 1920 high, a rectangle at y 100 with height 50 has its upper edge
// at 150, so its top in draw-list coordinates is 1770.
Rect OnScreen(const Engine::RectTransform& p_rect) {
  const Rect bounds = p_rect.screenRect();  // y up
  return {bounds.x, static_cast<float>(Engine::Screen::height()) - bounds.yMax(), bounds.width, bounds.height};
}

// Both sides of the shared area must exceed the tolerance, so boxes that merely touch, or share a
// strip one pixel wide, do not count.
bool Overlap(const Rect& p_a, const Rect& p_b) {
  const Rect both = Rect::Intersect(p_a, p_b);
  return both.width > kTolerance && both.height > kTolerance;
}

bool Inside(const Rect& p_inner, const Rect& p_outer) {
  return p_inner.x >= p_outer.x - kTolerance && p_inner.xMax() <= p_outer.xMax() + kTolerance &&
         p_inner.y >= p_outer.y - kTolerance && p_inner.yMax() <= p_outer.yMax() + kTolerance;
}

// An object counts as its own ancestor here, which the callers rely on to leave out an element's
// own graphics. A null object gives false.
bool IsAncestor(const Engine::GameObject* p_ancestor, const Engine::GameObject* p_object) {
  for (const Engine::Transform* at = p_object ? p_object->transform() : nullptr; at; at = at->parent()) {
    if (at->gameObject() == p_ancestor) return true;
  }
  return false;
}

// Index from instance id to object, so that a command's sourceId can be resolved without searching
// the scene for each command.
template <class T>
std::map<int, T*> ById() {
  std::map<int, T*> out;
  for (T* found : Engine::Object::FindObjectsOfType<T>()) out[found->GetInstanceID()] = found;
  return out;
}

std::string Quote(const std::string& p_text) {
  std::string shown = p_text.size() > 40 ? p_text.substr(0, 40) + "…" : p_text;
  return "\"" + shown + "\"";
}

// A drawn line of text with what it belongs to.
struct Line {
  // Points into the caller's draw list, so a Line must not outlive that list.
  const DrawCommand* command = nullptr;
  std::size_t order = 0;
  Engine::Text* text = nullptr;
  Rect visible;  // the line's box cut to the clip in force
};

}  // namespace

std::filesystem::path ScreenArtefactsFolder() {
#ifdef COMPANION_TEST_ARTEFACTS
  std::filesystem::path folder = COMPANION_TEST_ARTEFACTS;
#else
  std::filesystem::path folder = "artefacts";
#endif
  std::filesystem::create_directories(folder);
  return folder;
}

// The returned reference is to list_, which the next call overwrites; copy it to compare two
// renders.
const Engine::DrawList& ScreenRender::Render(int p_width, int p_height, const std::string& p_language,
                                             const std::filesystem::path& p_file) {
  Engine::Screen::ReportSize(p_width, p_height);
  if (Localization::LocalizationManager::CurrentLanguage() != p_language) {
    Localization::LocalizationManager::CurrentLanguage(p_language);
  }
  // A renderer has a fixed size, so it is replaced when the size changes and reused otherwise.
  if (!renderer_ || renderer_->width() != p_width || renderer_->height() != p_height) {
    renderer_ = std::make_unique<Engine::HeadlessRenderer>(p_width, p_height);
  }
  list_ = renderer_->RenderFrame();
  if (!p_file.empty()) {
    const std::filesystem::path path = p_file.is_absolute() ? p_file : ScreenArtefactsFolder() / p_file;
    renderer_->SavePng(path.string());
  }
  return list_;
}

// Before the first Render there is no renderer, and the result is a default colour.
Engine::Color ScreenRender::Pixel(int p_x, int p_y) const { return renderer_ ? renderer_->Pixel(p_x, p_y) : Engine::Color{}; }

std::string SourcePath(int p_sourceId) {
  for (Engine::Component* component : Engine::Object::FindObjectsOfType<Engine::Component>()) {
    if (component->GetInstanceID() != p_sourceId) continue;
    std::string path;
    for (const Engine::Transform* at = component->transform(); at; at = at->parent()) {
      // The walk goes upwards, so each name is put in front: "Title", then "Content/Title", then
      // "Canvas/Content/Title".
      path = at->gameObject()->name() + (path.empty() ? "" : "/" + path);
    }
    return path;
  }
  // An id that no component has, such as 42, is still named in the message, as "#42".
  return "#" + std::to_string(p_sourceId);
}

std::vector<std::string> CheckScreen(const Engine::DrawList& p_list) {
  std::vector<std::string> problems;
  const auto texts = ById<Engine::Text>();
  const auto graphics = ById<Engine::Graphic>();

  // The text lines, each cut to the clip in force when it was drawn.
  std::vector<Line> lines;
  std::vector<Rect> clips;
  std::vector<std::optional<Rect>> clipAt(p_list.commands.size());  // the clip in force at each command
  for (std::size_t i = 0; i < p_list.commands.size(); ++i) {
    const DrawCommand& command = p_list.commands[i];
    // Recorded before the command itself is handled, so a PushClip gets the clip outside it. An
    // empty entry means that nothing clips the command.
    if (!clips.empty()) clipAt[i] = clips.back();
    if (command.op == DrawOp::PushClip) {
      // Nested clips can only shrink: a list inside a panel is cut by both, and PopClip brings
      // back the panel's clip alone.
      clips.push_back(clips.empty() ? command.rect : Rect::Intersect(clips.back(), command.rect));
    } else if (command.op == DrawOp::PopClip) {
      if (!clips.empty()) clips.pop_back();
    } else if (command.op == DrawOp::Text && command.color.a > 0.01f) {
      auto found = texts.find(command.sourceId);
      if (found == texts.end()) continue;  // an immediate-mode label: not a scene text
      const Rect visible = clips.empty() ? command.rect : Rect::Intersect(clips.back(), command.rect);
      if (visible.width <= 0 || visible.height <= 0) continue;  // scrolled out of view
      lines.push_back({&command, i, found->second, visible});
    }
  }

  // What lies under a later, mostly opaque layer that is not its own ancestor is not seen.
  auto covered = [&](const Rect& p_box, std::size_t p_order, const Engine::GameObject* p_object) {
    // Only commands after p_order can hide the box, since later ones are drawn on top.
    for (std::size_t j = p_order + 1; j < p_list.commands.size(); ++j) {
      const DrawCommand& later = p_list.commands[j];
      if ((later.op != DrawOp::FillRect && later.op != DrawOp::Image) || later.color.a < 0.5f) continue;
      // One layer has to contain the whole box; two layers that each hide half of it do not make
      // it covered.
      if (!Inside(p_box, later.rect)) continue;
      auto graphic = graphics.find(later.sourceId);
      if (graphic != graphics.end() && IsAncestor(graphic->second->gameObject(), p_object)) continue;
      return true;
    }
    return false;
  };
  std::vector<Line> seen;
  for (const Line& line : lines) {
    if (!covered(line.visible, line.order, line.text->gameObject())) seen.push_back(line);
  }
  // The place in the list where a control is drawn last (its own graphics), if it is drawn.
  auto drawnAt = [&](const Engine::GameObject* p_object) -> std::optional<std::size_t> {
    // Stays empty for a control that draws nothing itself, even if its children do.
    std::optional<std::size_t> last;
    for (std::size_t j = 0; j < p_list.commands.size(); ++j) {
      auto graphic = graphics.find(p_list.commands[j].sourceId);
      if (graphic != graphics.end() && graphic->second->gameObject() == p_object) last = j;
    }
    return last;
  };

  // Each text: its lines inside its rectangle, nothing left out.
  std::map<int, bool> reported;
  for (const Line& line : seen) {
    const Rect box = OnScreen(*line.text->rectTransform());
    const std::string name = SourcePath(line.text->GetInstanceID());
    // Compares the unclipped line, so a text partly scrolled out of view is not reported for that.
    if (!Inside(line.command->rect, box)) {
      std::ostringstream out;
      out << name << ": line " << Quote(line.command->text) << " lies outside its rectangle";
      problems.push_back(out.str());
    }
    // The layout describes the whole text, so its height and width are checked at the first
    // visible line only; the test above runs for every line.
    if (reported[line.text->GetInstanceID()]) continue;
    reported[line.text->GetInstanceID()] = true;
    const Engine::TextLayoutResult& layout = line.text->lastLayout();
    // With a box 60 high, a layout of 61 still passes and one of 62 is reported.
    if (layout.height > box.height + kTolerance) {
      std::ostringstream out;
      out << name << ": " << Quote(line.text->text()) << " is cut off (needs " << layout.height << " px, has "
          << box.height << ")";
      problems.push_back(out.str());
    }
    if (layout.width > box.width + kTolerance) {
      std::ostringstream out;
      out << name << ": " << Quote(line.text->text()) << " is too wide (" << layout.width << " px in " << box.width << ")";
      problems.push_back(out.str());
    }
  }

  // Texts against each other.
  for (std::size_t a = 0; a < seen.size(); ++a) {
    for (std::size_t b = a + 1; b < seen.size(); ++b) {
      // Lines of one element may touch each other. Starting b after a reports each pair once, with
      // the text drawn first named first.
      if (seen[a].text == seen[b].text) continue;
      if (!Overlap(seen[a].visible, seen[b].visible)) continue;
      problems.push_back(SourcePath(seen[a].text->GetInstanceID()) + " " + Quote(seen[a].command->text) + " overlaps " +
                         SourcePath(seen[b].text->GetInstanceID()) + " " + Quote(seen[b].command->text));
    }
  }

  // Texts against controls that are not their own.
  for (Engine::Selectable* control : Engine::Object::FindObjectsOfType<Engine::Selectable>()) {
    auto* rect = control->gameObject()->GetComponent<Engine::RectTransform>();
    if (!rect) continue;
    Rect box = OnScreen(*rect);
    // A control without graphics of its own has no place in the list, so it is neither clipped nor
    // tested for cover and is checked with its full rectangle.
    const auto order = drawnAt(control->gameObject());
    // A control scrolled under the edge of its list is seen only inside that edge.
    if (order && clipAt[*order]) box = Rect::Intersect(box, *clipAt[*order]);
    if (box.width <= 0 || box.height <= 0) continue;
    if (order && covered(box, *order, control->gameObject())) continue;
    for (const Line& line : seen) {
      // A button's label lies over the button by design, so texts at or below the control in the
      // hierarchy are skipped.
      if (IsAncestor(control->gameObject(), line.text->gameObject())) continue;
      if (!Overlap(line.visible, box)) continue;
      problems.push_back(SourcePath(line.text->GetInstanceID()) + " " + Quote(line.command->text) + " overlaps the control " +
                         SourcePath(control->GetInstanceID()));
    }
  }
  return problems;
}

}  // namespace Testing
