// The desktop backend: a portrait, resizable window whose size the canvases scale to; mouse and
// touch and the wheel go to the UI event system, keys to the engine's Input (Escape and the
// phone's back key are the back key) and the arrows and Return/Space to the event system's
// navigation and submit, window focus to the application's focus; each frame the UI's draw list is
// executed with an SDL renderer (accelerated when there is a GPU, software otherwise). A frame
// whose draw list and textures did not change is not drawn nor presented again, and presenting
// never waits for the display's refresh (the frame loop paces itself). Without a GPU a changed
// frame is drawn and presented only where it changed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"
#include "platform/sdl/CameraTargets.h"
#include "platform/sdl/FrameMemory.h"
#include "platform/sdl/PhoneDisplay.h"
#include "platform/sdl/SdlDrawListRenderer.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/ui/DrawList.h"

namespace Engine {

class EventSystem;
class Runtime;

// How a window draws: an accelerated renderer draws each changed frame whole (its back buffer is
// not kept between presents); SDL's software renderer draws into the window's own surface, which
// keeps the frame before, so only the changed pixels are drawn and sent to the display.
enum class WindowRenderer { Accelerated, SoftwarePartial };

// The renderer for the GL driver named p_glRenderer (its GL_RENDERER string, empty without GL): a
// software rasteriser (llvmpipe, softpipe, swrast) costs several times our own partial redraw.
WindowRenderer ChooseWindowRenderer(std::string_view p_glRenderer);

struct SdlWindowOptions {
  std::string title = "Companion";
  int width = 540;  // half the portrait reference size
  int height = 960;
  bool software = false;  // always use the software renderer
  Color background = Color::FromRgb(0x0F1226);
  // Scroll per wheel notch, as the event system's scroll delta: with a scroll view's default
  // sensitivity, canvas units.
  float wheelStep = 60;
  // On a phone the window is the whole screen; the size above is then the display's.
  FullScreen fullScreen = FullScreen::Never;
  // The system's screen saver stays allowed while the window is open (SDL holds it off by
  // default); the app holds it off itself when it asks the screen never to sleep.
  bool allowScreenSaver = false;
};

// A mouse event queued on the window as a real mouse's would arrive (the demo's and the tests'
// clicks take the path a user's take).
enum class MouseAction { Press, Move, Release };

class SdlWindow {
 public:
  explicit SdlWindow(SdlWindowOptions p_options = {});
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // False (with an error line) when SDL could not open the window or a renderer.
  bool ok() const;
  // Why the window did not open (SDL's own words); empty when it did.
  const std::string& failure() const;
  // True when the window took the whole display.
  bool fullScreen() const;
  // Holds the system's screen saver and screen blanking off (true) or gives them back (false).
  static void KeepScreenAwake(bool p_awake);
  SdlFonts& fonts() { return fonts_; }
  const CameraTargets& cameraTargets() const { return cameras_; }
  const SdlDrawStats& stats() const;
  const DrawList& lastDrawList() const { return list_; }

  // Handles the window's pending events. False once the window was closed.
  bool PumpEvents(EventSystem& p_events);
  // Lays out the UI and, when the frame differs from the one on screen, draws and shows it.
  void Draw();
  // Frames drawn and shown, and frames found unchanged and skipped.
  long long framesDrawn() const { return framesDrawn_; }
  long long framesSkipped() const { return framesSkipped_; }
  // True when presenting waits for the display's refresh (it never should).
  bool presentWaitsForRefresh() const;
  WindowRenderer renderer() const;
  // The pixels the last drawn frame sent to the display (the whole window when drawn whole).
  Rect lastPresented() const { return lastPresented_; }
  // The next frame is drawn whole even if nothing changed.
  void Invalidate() { memory_.Forget(); }
  // The loop of the app: events before each frame, drawing after its OnGUI, until closed or quit.
  void Run(Runtime& p_runtime, EventSystem& p_events);

  // The last frame's pixel at (x, y) from the top-left, and the frame as PNG, for checks.
  Color ReadPixel(int p_x, int p_y) const;
  bool SaveScreenshot(const std::string& p_path) const;

  // Queues a left-button mouse event at p_at, window coordinates (y down from the top); a move
  // holds the button down. PumpEvents hands it on.
  void QueueMouse(MouseAction p_action, Vector2 p_at);

 private:
  struct Impl;
  SdlWindowOptions options_;
  SdlFonts fonts_;
  CameraTargets cameras_{fonts_};
  std::unique_ptr<Impl> impl_;
  DrawList list_;
  FrameMemory memory_;
  long long framesDrawn_ = 0;
  long long framesSkipped_ = 0;
  Rect lastPresented_;
};

}  // namespace Engine
