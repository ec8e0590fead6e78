// Looking at a screen the way a reviewer would, without a display: render the loaded scenes to
// PNG at a size and in a language, and check the draw list for what breaks a screen - a text
// outside its rectangle, a text cut off (lines or width that do not fit), and a text that
// overlaps another text or a control. Problems come back as readable lines naming the objects.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/HeadlessRenderer.h"
#include "platform/ui/DrawList.h"

namespace Testing {

// The folder where screen tests keep their pictures.
std::filesystem::path ScreenArtefactsFolder();

// The loaded scenes drawn at p_width x p_height in p_language (a localization language name,
// such as "GERMAN"), kept as p_file (under ScreenArtefactsFolder() when relative). Sets the
// screen size and the language, and leaves both set. The renderer lives until the next call.
class ScreenRender {
 public:
  const Engine::DrawList& Render(int p_width, int p_height, const std::string& p_language,
                                 const std::filesystem::path& p_file = {});
  // The same frame's draw list only, laid out and measured but not drawn (much cheaper).
  const Engine::DrawList& Lay(int p_width, int p_height, const std::string& p_language);
  // The last rendered frame.
  const Engine::DrawList& list() const { return list_; }
  Engine::HeadlessRenderer* renderer() { return renderer_.get(); }
  // Its pixel (top-left origin).
  Engine::Color Pixel(int p_x, int p_y) const;

 private:
  std::unique_ptr<Engine::HeadlessRenderer> renderer_;
  std::unique_ptr<Engine::SdlFonts> fonts_;
  Engine::DrawList list_;
};

// Every problem of the list, empty for a clean screen:
// - a text line outside the rectangle of its text element;
// - a text whose lines need more height than its rectangle, or a line wider than it (cut off);
// - two text lines of different elements that overlap, or a text line over a control (a
//   button, slider, toggle) that is not its own ancestor.
// - a text that shows (active, with words, not faded out) but draws no line at all: a layout
//   that squeezes a text to nothing leaves no line behind for the checks above to see.
// What a later, mostly opaque layer covers (a popup's dim layer) is not seen, so not checked.
std::vector<std::string> CheckScreen(const Engine::DrawList& p_list);

// The texts a state must show, each named by the end of its hierarchy path ("PS4Button/Name"):
// for every one, a text of that path exists, is drawn, and at least one of its lines is seen -
// a box that is not empty once cut to the clip in force, inside the window and not under a
// later, mostly opaque layer. Every text of that path must be so; a name that matches no text
// is reported too.
std::vector<std::string> CheckRequiredTexts(const Engine::DrawList& p_list, const std::vector<std::string>& p_required);

// What breaks a screen's controls on this window: a button, slider or scroll view reaching out
// of the window's safe area (p_safeTop and p_safeBottom canvas units kept clear at the top and
// bottom; inside a scrolled list, what the list shows), and a button or slider smaller than a
// touch target (p_target canvas units) either way. Units are scaled by the control's canvas.
std::vector<std::string> CheckControls(const Engine::DrawList& p_list, float p_target, float p_safeTop = 0,
                                       float p_safeBottom = 0);

// Every seen text against the pixels behind it, drawn without the texts: each line's colour
// (its alpha applied) reaches p_floor:1 at the worst sampled point behind it, p_largeFloor:1
// for bold text of at least p_largeSize canvas units. Texts faded to p_disabledAlpha or below
// are disabled controls and exempt.
struct ContrastRule {
  float floor = 4.5f;
  float largeFloor = 3.0f;
  float largeSize = 56;
  float disabledAlpha = 0.4f;
  // Texts whose hierarchy path ends with one of these take p_floor whatever their size.
  std::vector<std::string> strict;
};
std::vector<std::string> CheckContrast(const Engine::DrawList& p_list, const ContrastRule& p_rule);
// The contrast ratio of two opaque colours (1 to 21).
float ContrastRatio(const Engine::Color& p_a, const Engine::Color& p_b);

// Every drawn text whose size (canvas units) is not a step of p_scale; a text that shrinks to fit
// is checked on the sizes it may take, its largest and its smallest.
std::vector<std::string> CheckTypeScale(const Engine::DrawList& p_list, const std::vector<int>& p_scale);

// The hierarchy path of the object that emitted a command ("Canvas/Content/Title").
std::string SourcePath(int p_sourceId);

}  // namespace Testing
