/*
 * Lays out or draws the live user interface, then reads the resulting draw list for faults a
 * person would see: cut or overlapping texts, controls out of reach, weak contrast, missing texts
 * and stray font sizes. Commands are joined to live components by instance id, and rectangles are
 * read from the objects themselves, so a list has to be checked while the scene and the screen
 * size are still those it was built from. Most checks share one replay of the list, which follows
 * the clips and drops the lines hidden under later layers. Each check returns its findings as
 * sentences, and an empty result means it found nothing.
 */
#include "tests/screens/ScreenChecks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawing.h"
#include "platform/ui/UiTree.h"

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

// Flips the rectangle into the draw list's top-down coordinates, using the height last reported to
// Screen. With a height of 1920, bounds at y 100 and 50 high end at 150, so the result starts at
// 1770.
Rect OnScreen(const Engine::RectTransform& p_rect) {
  const Rect bounds = p_rect.screenRect();  // y up
  return {bounds.x, static_cast<float>(Engine::Screen::height()) - bounds.yMax(), bounds.width, bounds.height};
}

// The shared area must exceed the tolerance in both directions: a strip 1 px wide is taken as
// rounding, while one 2 px wide and 20 px high is an overlap.
bool Overlap(const Rect& p_a, const Rect& p_b) {
  const Rect both = Rect::Intersect(p_a, p_b);
  return both.width > kTolerance && both.height > kTolerance;
}

// Each edge may stick out by the tolerance, so a box ending at 101 still fits one ending at 100.
bool Inside(const Rect& p_inner, const Rect& p_outer) {
  return p_inner.x >= p_outer.x - kTolerance && p_inner.xMax() <= p_outer.xMax() + kTolerance &&
         p_inner.y >= p_outer.y - kTolerance && p_inner.yMax() <= p_outer.yMax() + kTolerance;
}

// The walk starts at the object itself, so an object counts as its own ancestor. A null object
// gives false.
bool IsAncestor(const Engine::GameObject* p_ancestor, const Engine::GameObject* p_object) {
  for (const Engine::Transform* at = p_object ? p_object->transform() : nullptr; at; at = at->parent()) {
    if (at->gameObject() == p_ancestor) return true;
  }
  return false;
}

template <class T>
std::map<int, T*> ById() {
  // Keyed by instance id, the number that draw commands carry as sourceId. The pointers are
  // borrowed from the scene, so the map is built afresh in each check and not kept.
  std::map<int, T*> out;
  for (T* found : Engine::Object::FindObjectsOfType<T>()) out[found->GetInstanceID()] = found;
  return out;
}

std::string Quote(const std::string& p_text) {
  // Keeps reports readable: up to 40 bytes are shown whole, and longer text is cut there and
  // marked with an ellipsis.
  std::string shown = p_text.size() > 40 ? p_text.substr(0, 40) + "…" : p_text;
  return "\"" + shown + "\"";
}

// A drawn line of text with what it belongs to.
struct Line {
  // Points into the checked list's own command vector, so that list must stay unchanged for as
  // long as its lines are in use.
  const DrawCommand* command = nullptr;
  // Index of the command in the list. A higher index is painted later and so lies on top.
  std::size_t order = 0;
  Engine::Text* text = nullptr;
  Rect visible;  // the line's box cut to the clip in force
};

}  // namespace

// The build may set the folder through the macro; otherwise it is relative to the working
// directory. It is created on demand, and a failure to create it throws.
std::filesystem::path ScreenArtefactsFolder() {
#ifdef COMPANION_TEST_ARTEFACTS
  std::filesystem::path folder = COMPANION_TEST_ARTEFACTS;
#else
  std::filesystem::path folder = "artefacts";
#endif
  std::filesystem::create_directories(folder);
  return folder;
}

// The size and language are set before the frame so that it is laid out with them. The returned
// reference is to a member that the next Render or Lay overwrites, so a caller comparing two
// frames must copy the first.
const Engine::DrawList& ScreenRender::Render(int p_width, int p_height, const std::string& p_language,
                                             const std::filesystem::path& p_file) {
  Engine::Screen::ReportSize(p_width, p_height);
  if (Localization::LocalizationManager::CurrentLanguage() != p_language) {
    Localization::LocalizationManager::CurrentLanguage(p_language);
  }
  // A renderer has a fixed size, so it is kept between calls and replaced when the size changes.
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

// Builds the list with real font measurements but paints nothing. Pixel therefore goes on
// answering from the last Render, not from this layout.
const Engine::DrawList& ScreenRender::Lay(int p_width, int p_height, const std::string& p_language) {
  Engine::Screen::ReportSize(p_width, p_height);
  if (Localization::LocalizationManager::CurrentLanguage() != p_language) {
    Localization::LocalizationManager::CurrentLanguage(p_language);
  }
  if (!fonts_) fonts_ = std::make_unique<Engine::SdlFonts>();
  Engine::BuildDrawList(list_, fonts_.get());
  return list_;
}

// Before the first Render there is no frame to read, and a default colour comes back.
Engine::Color ScreenRender::Pixel(int p_x, int p_y) const {
  return renderer_ ? renderer_->Pixel(p_x, p_y) : Engine::Color{};
}

std::string SourcePath(int p_sourceId) {
  for (Engine::Component* component : Engine::Object::FindObjectsOfType<Engine::Component>()) {
    if (component->GetInstanceID() != p_sourceId) continue;
    std::string path;
    // Climbs from the component to the root and puts each name in front, which gives a path such
    // as "Canvas/Content/Button".
    for (const Engine::Transform* at = component->transform(); at; at = at->parent()) {
      path = at->gameObject()->name() + (path.empty() ? "" : "/" + path);
    }
    return path;
  }
  // No live component has this id, so the report falls back to the bare number, such as "#12".
  return "#" + std::to_string(p_sourceId);
}

namespace {

// The text lines a person sees, each cut to the clip in force when it was drawn, and the clip in
// force at each command.
struct Seen {
  std::vector<Line> lines;
  // One entry for each command of the list, at the same index; empty where no clip is in force.
  std::vector<std::optional<Rect>> clipAt;
};

// Whether a command paints mostly opaque at the point: a picture's own pixel there counts (an
// outline's clear middle covers nothing).
bool OpaqueAt(const DrawCommand& p_command, Engine::Vector2 p_point) {
  if (p_command.color.a < 0.5f) return false;
  const Engine::Texture* texture = p_command.texture;
  // Anything but a textured picture counts as solid across its rectangle. The size tests also keep
  // the divisions below from dividing by zero.
  if (p_command.op != DrawOp::Image || texture == nullptr || p_command.rect.width <= 0 || p_command.rect.height <= 0) {
    return true;
  }
  // Carries the screen point into the part of the texture being shown. For a picture at x 100, 200
  // wide and using the full texture, point 150 gives u 0.25, which is column 16 of a texture 64
  // wide.
  const float u = p_command.uv.x + (p_point.x - p_command.rect.x) / p_command.rect.width * p_command.uv.width;
  const float v = p_command.uv.y + (p_point.y - p_command.rect.y) / p_command.rect.height * p_command.uv.height;
  const Engine::Color pixel = texture->GetPixel(static_cast<int>(u * static_cast<float>(texture->width())),
                                                static_cast<int>(v * static_cast<float>(texture->height())));
  // The picture's own alpha and the tint multiply: 0.6 times 0.8 is 0.48, which does not cover.
  return pixel.a * p_command.color.a >= 0.5f;
}

// Whether a later, mostly opaque layer that is not the object's own ancestor covers the box.
bool Covered(const Engine::DrawList& p_list, const std::map<int, Engine::Graphic*>& p_graphics, const Rect& p_box,
             std::size_t p_order, const Engine::GameObject* p_object) {
  for (std::size_t j = p_order + 1; j < p_list.commands.size(); ++j) {
    const DrawCommand& later = p_list.commands[j];
    if ((later.op != DrawOp::FillRect && later.op != DrawOp::Image) || later.color.a < 0.5f) continue;
    // A single layer has to hold the whole box; two layers that each hide one half do not count as
    // covering it.
    if (!Inside(p_box, later.rect)) continue;
    // The middle of the box stands for all of it, so a frame with a clear centre does not hide
    // what it surrounds.
    if (!OpaqueAt(later, {p_box.x + p_box.width / 2, p_box.y + p_box.height / 2})) continue;
    // Layers of the object itself or its ancestors are passed over. A layer whose id matches no
    // graphic can still cover.
    auto graphic = p_graphics.find(later.sourceId);
    if (graphic != p_graphics.end() && IsAncestor(graphic->second->gameObject(), p_object)) continue;
    return true;
  }
  return false;
}

// Works in two passes: the first replays the clips and collects the text lines, the second drops
// those covered by a later layer. With an empty text map no lines come back, but clipAt is still
// filled, which CheckControls relies on.
Seen SeenLines(const Engine::DrawList& p_list, const std::map<int, Engine::Text*>& p_texts,
               const std::map<int, Engine::Graphic*>& p_graphics) {
  Seen seen;
  std::vector<Line> lines;
  std::vector<Rect> clips;
  seen.clipAt.resize(p_list.commands.size());
  for (std::size_t i = 0; i < p_list.commands.size(); ++i) {
    const DrawCommand& command = p_list.commands[i];
    // Recorded before the command is handled, so a PushClip carries the clip outside it and a
    // PopClip still carries the one it ends.
    if (!clips.empty()) seen.clipAt[i] = clips.back();
    if (command.op == DrawOp::PushClip) {
      // A nested clip can only narrow the outer one: 0 to 100 with 50 to 200 inside it leaves 50
      // to 100.
      clips.push_back(clips.empty() ? command.rect : Rect::Intersect(clips.back(), command.rect));
    } else if (command.op == DrawOp::PopClip) {
      if (!clips.empty()) clips.pop_back();
    } else if (command.op == DrawOp::Text && command.color.a > 0.01f) {
      auto found = p_texts.find(command.sourceId);
      if (found == p_texts.end()) continue;  // an immediate-mode label: not a scene text
      const Rect visible = clips.empty() ? command.rect : Rect::Intersect(clips.back(), command.rect);
      if (visible.width <= 0 || visible.height <= 0) continue;  // scrolled out of view
      lines.push_back({&command, i, found->second, visible});
    }
  }
  for (const Line& line : lines) {
    // Only the visible part is tested, so a line half scrolled away is hidden once its remaining
    // half is covered.
    if (!Covered(p_list, p_graphics, line.visible, line.order, line.text->gameObject())) seen.lines.push_back(line);
  }
  return seen;
}

// The place in the list where an object's own graphics are drawn last, if they are drawn.
std::optional<std::size_t> DrawnAt(const Engine::DrawList& p_list, const std::map<int, Engine::Graphic*>& p_graphics,
                                   const Engine::GameObject* p_object) {
  // Takes the last command of the object's own graphics; those of its children do not count. No
  // value means the object draws nothing itself.
  std::optional<std::size_t> last;
  for (std::size_t j = 0; j < p_list.commands.size(); ++j) {
    auto graphic = p_graphics.find(p_list.commands[j].sourceId);
    if (graphic != p_graphics.end() && graphic->second->gameObject() == p_object) last = j;
  }
  return last;
}

// The texts the draw list was built from that show: the drawing walk reaches them (active, in a
// control group that is not faded out) and they have words in a colour that is not clear.
class ShownTexts final : public Engine::UiWalker {
 public:
  std::vector<Engine::Text*> texts;

 protected:
  void Visit(Engine::Graphic& p_graphic, const Engine::WalkState& p_state) override {
    auto* text = dynamic_cast<Engine::Text*>(&p_graphic);
    if (!text || p_state.alpha <= 0 || text->color().a <= 0.01f) return;
    // Blank text rightly draws no line and would otherwise be reported as missing.
    if (text->text().find_first_not_of(" \t\n") == std::string::npos) return;
    texts.push_back(text);
  }
};

std::vector<Engine::Text*> TextsThatShow() {
  ShownTexts walker;
  walker.Walk();
  return walker.texts;
}

std::string SizeOf(const Engine::Text& p_text) {
  const Rect box = OnScreen(*p_text.rectTransform());
  std::ostringstream out;
  out << box.width << " x " << box.height << " px";
  return out.str();
}

// sRGB relative luminance.
float Luminance(const Engine::Color& p_color) {
  auto channel = [](float p_c) {
    const float c = std::clamp(p_c, 0.0f, 1.0f);
    // Undoes the sRGB curve before the channels are weighted; a channel of 0.5 becomes about
    // 0.214. The clamp above keeps out-of-range colours from leaving the scale.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * channel(p_color.r) + 0.7152f * channel(p_color.g) + 0.0722f * channel(p_color.b);
}

}  // namespace

// The order of the colours does not matter. Equal colours give 1, and black on white gives 1.05 /
// 0.05 = 21, the highest value possible.
float ContrastRatio(const Engine::Color& p_a, const Engine::Color& p_b) {
  const float a = Luminance(p_a);
  const float b = Luminance(p_b);
  return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

// Needs a list just built from the current scene, since it sets the list's commands against the
// live rectangles and the texts' last layouts.
std::vector<std::string> CheckScreen(const Engine::DrawList& p_list) {
  std::vector<std::string> problems;
  const auto texts = ById<Engine::Text>();
  const auto graphics = ById<Engine::Graphic>();
  const Seen found = SeenLines(p_list, texts, graphics);
  const std::vector<Line>& seen = found.lines;
  const auto& clipAt = found.clipAt;
  auto covered = [&](const Rect& p_box, std::size_t p_order, const Engine::GameObject* p_object) {
    return Covered(p_list, graphics, p_box, p_order, p_object);
  };
  auto drawnAt = [&](const Engine::GameObject* p_object) { return DrawnAt(p_list, graphics, p_object); };

  // Each text: its lines inside its rectangle, nothing left out.
  std::map<int, bool> reported;
  for (const Line& line : seen) {
    const Rect box = OnScreen(*line.text->rectTransform());
    const std::string name = SourcePath(line.text->GetInstanceID());
    if (!Inside(line.command->rect, box)) {
      std::ostringstream out;
      out << name << ": line " << Quote(line.command->text) << " lies outside its rectangle";
      problems.push_back(out.str());
    }
    // The test above runs for every seen line, while the layout tests below concern the text as a
    // whole and run once per text.
    if (reported[line.text->GetInstanceID()]) continue;
    reported[line.text->GetInstanceID()] = true;
    const Engine::TextLayoutResult& layout = line.text->lastLayout();
    // Compares the height the whole text needs with the height it has, which the position of the
    // drawn lines alone would not tell.
    if (layout.height > box.height + kTolerance) {
      std::ostringstream out;
      out << name << ": " << Quote(line.text->text()) << " is cut off (needs " << layout.height << " px, has "
          << box.height << ")";
      problems.push_back(out.str());
    }
    if (layout.width > box.width + kTolerance) {
      std::ostringstream out;
      out << name << ": " << Quote(line.text->text()) << " is too wide (" << layout.width << " px in " << box.width
          << ")";
      problems.push_back(out.str());
    }
  }

  // Each text that shows draws at least one line.
  std::map<int, int> linesOf;
  for (const DrawCommand& command : p_list.commands) {
    // Counts raw commands rather than seen lines, so a text that is merely scrolled away or
    // covered is not reported as drawing nothing.
    if (command.op == DrawOp::Text) ++linesOf[command.sourceId];
  }
  for (Engine::Text* text : TextsThatShow()) {
    if (linesOf[text->GetInstanceID()] > 0) continue;
    problems.push_back(SourcePath(text->GetInstanceID()) + ": " + Quote(text->text()) +
                       " draws no line: its rectangle (" + SizeOf(*text) + ") leaves it no room");
  }

  // Texts against each other.
  for (std::size_t a = 0; a < seen.size(); ++a) {
    for (std::size_t b = a + 1; b < seen.size(); ++b) {
      // Lines of one text are not held against each other, so close line spacing is no fault.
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
    // Empty for a control without graphics of its own; its full rectangle is then checked, with
    // neither clipping nor covering applied.
    const auto order = drawnAt(control->gameObject());
    // A control scrolled under the edge of its list is seen only inside that edge.
    if (order && clipAt[*order]) box = Rect::Intersect(box, *clipAt[*order]);
    if (box.width <= 0 || box.height <= 0) continue;
    if (order && covered(box, *order, control->gameObject())) continue;
    for (const Line& line : seen) {
      // A control's own label sits below it in the hierarchy and is meant to lie on it.
      if (IsAncestor(control->gameObject(), line.text->gameObject())) continue;
      if (!Overlap(line.visible, box)) continue;
      problems.push_back(SourcePath(line.text->GetInstanceID()) + " " + Quote(line.command->text) +
                         " overlaps the control " + SourcePath(control->GetInstanceID()));
    }
  }
  return problems;
}

// The target size and the safe margins are in canvas units and are multiplied by each control's
// canvas scale before being compared with pixels.
std::vector<std::string> CheckControls(const Engine::DrawList& p_list, float p_target, float p_safeTop,
                                       float p_safeBottom) {
  std::vector<std::string> problems;
  const auto graphics = ById<Engine::Graphic>();
  const Seen seen = SeenLines(p_list, {}, graphics);
  const Rect window{0, 0, static_cast<float>(p_list.width), static_cast<float>(p_list.height)};
  auto check = [&](Engine::Component& p_control, bool p_pressed) {
    auto* rect = p_control.gameObject()->GetComponent<Engine::RectTransform>();
    if (!rect || !p_control.gameObject()->activeInHierarchy()) return;
    // A control whose own graphics are not drawn (hidden, or faded out) is not there.
    const auto order = DrawnAt(p_list, graphics, p_control.gameObject());
    if (!order) return;
    const std::string name = SourcePath(p_control.GetInstanceID());
    Rect box = OnScreen(*rect);
    const Engine::Canvas* canvas = rect->rootCanvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // With a scale of 3, margins of 24 and 16 and a window 1920 high, the safe area starts at 72
    // and is 1920 - 120 = 1800 high.
    const Rect safe{0, p_safeTop * scale, window.width, window.height - (p_safeTop + p_safeBottom) * scale};
    if (p_pressed) {
      // Half a pixel is allowed for rounding: a target of 48 at scale 2.625 is 126 px, so 125.5
      // passes. The size is measured before any clipping, so a button half scrolled away is not
      // called too small.
      const float least = p_target * scale - 0.5f;
      if (box.width < least || box.height < least) {
        std::ostringstream out;
        out << name << " is smaller than a touch target (" << box.width << " x " << box.height << " px, least " << least
            << ")";
        problems.push_back(out.str());
      }
    }
    // Inside a scrolled list only what the list shows counts, and the list must be on screen.
    if (seen.clipAt[*order]) {
      const Rect clip = *seen.clipAt[*order];
      // The list's visible edge is tested in place of the row's full box, because a row may
      // rightly run past that edge.
      if (!Inside(clip, safe)) problems.push_back(name + " is in a list that reaches out of the safe area");
      box = Rect::Intersect(box, clip);
      if (box.width <= 0 || box.height <= 0) return;
    }
    if (!Inside(box, safe)) {
      std::ostringstream out;
      out << name << " lies out of the window's safe area (" << box.x << ", " << box.y << ", " << box.width << " x "
          << box.height << " in " << safe.x << ", " << safe.y << ", " << safe.width << " x " << safe.height << ")";
      problems.push_back(out.str());
    }
  };
  for (auto* button : Engine::Object::FindObjectsOfType<Engine::Button>()) check(*button, true);
  for (auto* slider : Engine::Object::FindObjectsOfType<Engine::Slider>()) check(*slider, true);
  // Scroll areas are checked for position but not for touch size.
  for (auto* scroll : Engine::Object::FindObjectsOfType<Engine::ScrollRect>()) check(*scroll, false);
  return problems;
}

std::vector<std::string> CheckContrast(const Engine::DrawList& p_list, const ContrastRule& p_rule) {
  std::vector<std::string> problems;
  const auto texts = ById<Engine::Text>();
  const auto graphics = ById<Engine::Graphic>();
  const Seen seen = SeenLines(p_list, texts, graphics);
  // What is behind the texts: the same frame drawn without them.
  Engine::DrawList behind = p_list;
  // Removes the texts from the copy only; the seen lines still point into the original list.
  std::erase_if(behind.commands, [](const DrawCommand& p_command) { return p_command.op == DrawOp::Text; });
  Engine::HeadlessRenderer pixels(p_list.width, p_list.height);
  pixels.Render(behind, Engine::Color::black());
  std::map<int, bool> reported;
  for (const Line& line : seen.lines) {
    const DrawCommand& command = *line.command;
    // Text as faint as a disabled control is exempt: with a disabled alpha of 0.4, anything up to
    // 0.45 is skipped.
    if (command.color.a <= p_rule.disabledAlpha + 0.05f) continue;
    // Set only once a line has failed, so a passing first line does not spare the later ones,
    // which may lie on another background.
    if (reported[line.text->GetInstanceID()]) continue;
    const Engine::Canvas* canvas = line.text->rectTransform()->rootCanvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const std::string path = SourcePath(line.text->GetInstanceID());
    // A text whose path ends in one of the strict names is held to the normal floor even when it
    // is large and bold.
    const bool strict = std::any_of(p_rule.strict.begin(), p_rule.strict.end(),
                                    [&](const std::string& p_end) { return path.ends_with(p_end); });
    // The lower floor needs both bold style and size. A large size of 24 at scale 2 is reached
    // from 47.5 px on.
    const bool large = !strict && command.font.style == Engine::FontStyle::Bold &&
                       static_cast<float>(command.font.pixelSize) >= p_rule.largeSize * scale - 0.5f;
    const float floor = large ? p_rule.largeFloor : p_rule.floor;
    // A grid of points inside the line's box (its middle, clear of the glyphs' outer edges).
    float worst = 21;
    Engine::Color worstBehind;
    // Cut to the frame so that the sample points are taken from the part of the line that was
    // rendered.
    const Rect box =
        Rect::Intersect(line.visible, {0, 0, static_cast<float>(p_list.width), static_cast<float>(p_list.height)});
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 3; ++j) {
        // Five columns at 10, 30, 50, 70 and 90 percent by three rows at 25, 50 and 75. A box at x
        // 100 and 200 wide is read at 120, 160, 200, 240 and 280.
        const int x = static_cast<int>(box.x + box.width * (0.1f + 0.2f * static_cast<float>(i)));
        const int y = static_cast<int>(box.y + box.height * (0.25f + 0.25f * static_cast<float>(j)));
        const Engine::Color back = pixels.Pixel(x, y);
        // Translucent text is first blended with what lies behind it. White at alpha 0.5 on black
        // is a mid grey, with a ratio near 5.3 rather than 21.
        const Engine::Color front = Engine::Color::Lerp(back, command.color.WithAlpha(1), command.color.a);
        const float ratio = ContrastRatio(front, back);
        if (ratio < worst) {
          worst = ratio;
          worstBehind = back;
        }
      }
    }
    // The worst point decides. The small slack absorbs rounding, so 4.496 passes a floor of 4.5.
    if (worst + 0.005f < floor) {
      reported[line.text->GetInstanceID()] = true;
      std::ostringstream out;
      out.precision(3);
      out << path << ": " << Quote(command.text) << " has " << worst << ":1 against what is behind it (rgb "
          << worstBehind.r << ", " << worstBehind.g << ", " << worstBehind.b << "), needs " << floor << ":1";
      problems.push_back(out.str());
    }
  }
  return problems;
}

std::vector<std::string> CheckRequiredTexts(const Engine::DrawList& p_list,
                                            const std::vector<std::string>& p_required) {
  std::vector<std::string> problems;
  const auto texts = ById<Engine::Text>();
  const auto graphics = ById<Engine::Graphic>();
  const Seen seen = SeenLines(p_list, texts, graphics);
  const Rect window{0, 0, static_cast<float>(p_list.width), static_cast<float>(p_list.height)};
  for (const std::string& required : p_required) {
    bool found = false;
    for (const auto& entry : texts) {
      const int id = entry.first;
      const Engine::Text* text = entry.second;
      const std::string path = SourcePath(id);
      // The slash makes the match start at a whole name: "Title" fits "Canvas/Title" but not
      // "Canvas/SubTitle". When several texts match, each of them must be in view.
      if (path != required && !path.ends_with("/" + required)) continue;
      found = true;
      // One line wholly inside the window is enough. Its box is already cut to the clips, so a
      // partly scrolled line can pass.
      const bool inView = std::any_of(seen.lines.begin(), seen.lines.end(), [&](const Line& p_line) {
        return p_line.text == text && Inside(p_line.visible, window);
      });
      if (inView) continue;
      // Chosen only for the message: it tells a text that was drawn but hidden or off screen from
      // one that drew no line.
      const bool drawn = std::any_of(p_list.commands.begin(), p_list.commands.end(), [&](const DrawCommand& p_command) {
        return p_command.op == DrawOp::Text && p_command.sourceId == id;
      });
      problems.push_back(path + ": " + Quote(text->text()) + " is required but " +
                         (drawn ? std::string("none of its lines is seen inside the window")
                                : "it is not drawn (" + SizeOf(*text) + ")"));
    }
    if (!found) problems.push_back(required + ": no such text is on screen");
  }
  return problems;
}

std::vector<std::string> CheckTypeScale(const Engine::DrawList& p_list, const std::vector<int>& p_scale) {
  std::vector<std::string> problems;
  const auto texts = ById<Engine::Text>();
  std::map<int, bool> seen;
  auto onScale = [&](int p_size) { return std::find(p_scale.begin(), p_scale.end(), p_size) != p_scale.end(); };
  for (const DrawCommand& command : p_list.commands) {
    // A text draws one command per line, so its first command stands for them all.
    if (command.op != DrawOp::Text || seen[command.sourceId]) continue;
    seen[command.sourceId] = true;
    const auto found = texts.find(command.sourceId);
    if (found == texts.end()) continue;
    const Engine::Text& text = *found->second;
    std::vector<int> sizes{text.fontSize()};
    // Best-fit text may end up at a size between its bounds, so the two bounds are checked
    // instead. With a scale of 24 and 32, a text fitted between 20 and 32 is reported for the 20.
    if (text.resizeTextForBestFit()) sizes = {text.resizeTextMaxSize(), text.resizeTextMinSize()};
    for (const int size : sizes) {
      if (onScale(size)) continue;
      problems.push_back(SourcePath(command.sourceId) + " " + Quote(command.text) + " is set at " +
                         std::to_string(size) + ", off the type scale");
    }
  }
  return problems;
}

}  // namespace Testing
