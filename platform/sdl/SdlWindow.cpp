#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiDrawing.h"

namespace Engine {

namespace {

KeyCode KeyFor(SDL_Keycode p_key) {
  switch (p_key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_F1:
      return KeyCode::F1;
    case SDLK_F2:
      return KeyCode::F2;
    case SDLK_F3:
      return KeyCode::F3;
    default:
      break;
  }
  if (p_key >= SDLK_0 && p_key <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (p_key - SDLK_0));
  }
  // The numeric keypad's digits type digits too (SDL numbers them 1 ... 9, then 0).
  if (p_key >= SDLK_KP_1 && p_key <= SDLK_KP_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (p_key - SDLK_KP_1));
  }
  if (p_key == SDLK_KP_0) return KeyCode::Alpha0;
  return KeyCode::None;
}

// Arrows move the selection; the submit keys press it.
MoveDirection MoveFor(SDL_Keycode p_key) {
  switch (p_key) {
    case SDLK_LEFT:
      return MoveDirection::Left;
    case SDLK_RIGHT:
      return MoveDirection::Right;
    case SDLK_UP:
      return MoveDirection::Up;
    case SDLK_DOWN:
      return MoveDirection::Down;
    default:
      return MoveDirection::None;
  }
}

// KeyFor maps these keys as well, so one press is both reported to Input and submitted to the
// event system.
bool IsSubmit(SDL_Keycode p_key) { return p_key == SDLK_RETURN || p_key == SDLK_KP_ENTER || p_key == SDLK_SPACE; }

// The GL driver behind an SDL renderer (its context is current once the renderer exists); a
// renderer not on GL gives its own name.
std::string GlRendererName(SDL_Renderer* p_renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(p_renderer, &info) != 0 || !info.name) return "";
  std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return name;
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* driver = getString ? getString(kGlRenderer) : nullptr;
  return driver ? reinterpret_cast<const char*>(driver) : "";
}

// False when this machine plainly has no GPU to render with: on Linux, no DRM render node and no
// device of the vendor driver that does without one. Asking GL would only load its software
// rasteriser (and keep about 90 MB of it in memory) to learn that.
bool MayHaveGpu() {
#ifdef __linux__
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", error);
#else
  return true;
#endif
}

// The whole pixels a rectangle touches, inside the window.
SDL_Rect PixelsOf(const Rect& p_rect, int p_width, int p_height) {
  const int left = std::max(0, static_cast<int>(std::floor(p_rect.x)));
  const int top = std::max(0, static_cast<int>(std::floor(p_rect.y)));
  const int right = std::min(p_width, static_cast<int>(std::ceil(p_rect.xMax())));
  const int bottom = std::min(p_height, static_cast<int>(std::ceil(p_rect.yMax())));
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

WindowRenderer ChooseWindowRenderer(std::string_view p_glRenderer) {
  std::string name(p_glRenderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char p_c) { return std::tolower(p_c); });
  if (name.empty()) return WindowRenderer::SoftwarePartial;
  // Mesa's rasterisers, and SDL's own software renderer when a hint asked for it.
  for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software"}) {
    if (name.find(rasteriser) != std::string::npos) return WindowRenderer::SoftwarePartial;
  }
  return WindowRenderer::Accelerated;
}

struct SdlWindow::Impl {
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlDrawListRenderer> lists;
  SdlDrawStats none;
  int width = 0, height = 0;  // renderer output, pixels
  bool software = false;
  std::string failure;

  // Logs why the window cannot be used, and keeps it for failure().
  void Fail(const std::string& p_what) {
    failure = std::string(SDL_GetError());
    Log::Error(p_what + failure);
  }

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    lists.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Needs a renderer. The output size can differ from the window size on high-density displays, so
  // pixels are what Screen and the drawing bounds get.
  void ReportSize() {
    SDL_GetRendererOutputSize(renderer, &width, &height);
    Screen::ReportSize(width, height);
  }

  // Window coordinates to screen pixels, y up, as the event system takes them.
  Vector2 ToScreen(float p_x, float p_y) const {
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // The factors turn window units into output pixels, and the floor of 1 prevents a division by
    // zero. With a 540 x 960 window and a 1080 x 1920 output both are 2, so (100, 200) becomes
    // (200, 1920 - 400) = (200, 1520).
    const float kx = static_cast<float>(width) / static_cast<float>(std::max(windowWidth, 1));
    const float ky = static_cast<float>(height) / static_cast<float>(std::max(windowHeight, 1));
    return {p_x * kx, static_cast<float>(height) - p_y * ky};
  }
};

SdlWindow::SdlWindow(SdlWindowOptions p_options) : options_(std::move(p_options)), impl_(std::make_unique<Impl>()) {
  // Read when SDL's video starts.
  if (options_.allowScreenSaver) SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    impl_->Fail("The window cannot open: ");
    return;
  }
  impl_->videoStarted = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options_.fullScreen == FullScreen::Always || (options_.fullScreen == FullScreen::OnPhone && DisplayIsPhone())) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  impl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height, flags);
  if (!impl_->window) {
    impl_->Fail("The window cannot open: ");
    return;
  }
  // Presenting must not hold the main thread until the display's next refresh.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // A real GPU draws with the accelerated renderer (this path needs one: machines without a GPU
  // never take it); a GL that rasterises in software is given up for our own partial redraw.
  if (!options_.software && MayHaveGpu()) {
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED);
  }
  if (impl_->renderer && ChooseWindowRenderer(GlRendererName(impl_->renderer)) == WindowRenderer::SoftwarePartial) {
    SDL_DestroyRenderer(impl_->renderer);
    impl_->renderer = nullptr;
  }
  if (!impl_->renderer) {
    // The window's surface goes to the display as it is, not through a GL texture of it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl_->renderer) {
    impl_->Fail("The window has no renderer: ");
    return;
  }
  // The software renderer on a window turns the wait on by itself: off again.
  if (SDL_RenderSetVSync(impl_->renderer, 0) != 0)
    Log::Warning(std::string("The window may wait for the display: ") + SDL_GetError());
  SDL_RendererInfo info{};
  impl_->software = SDL_GetRendererInfo(impl_->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  impl_->lists = std::make_unique<SdlDrawListRenderer>(impl_->renderer, fonts_);
  impl_->ReportSize();
}

// Defaulted here rather than in the header because unique_ptr can only delete Impl where the type
// is complete.
SdlWindow::~SdlWindow() = default;

bool SdlWindow::ok() const { return impl_->lists != nullptr; }

const std::string& SdlWindow::failure() const { return impl_->failure; }

bool SdlWindow::fullScreen() const {
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::KeepScreenAwake(bool p_awake) {
  if (p_awake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

const SdlDrawStats& SdlWindow::stats() const { return impl_->lists ? impl_->lists->stats() : impl_->none; }

// Asks the renderer for its current flags instead of trusting the request made at construction.
// Without a renderer the answer is false.
bool SdlWindow::presentWaitsForRefresh() const {
  SDL_RendererInfo info{};
  return impl_->renderer && SDL_GetRendererInfo(impl_->renderer, &info) == 0 &&
         (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

WindowRenderer SdlWindow::renderer() const {
  return impl_->software ? WindowRenderer::SoftwarePartial : WindowRenderer::Accelerated;
}

bool SdlWindow::PumpEvents(EventSystem& p_events) {
  if (!ok()) return false;
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
          impl_->ReportSize();
          memory_.Forget();
          // The presses that follow in this batch are hit-tested against the new layout.
          RunLayout(&fonts_);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                   event.window.event == SDL_WINDOWEVENT_RESTORED) {
          // What the system showed meanwhile is not our frame.
          memory_.Forget();
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          Application::ReportFocus(true);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          Application::ReportFocus(false);
        } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
          p_events.PointerLeave();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (event.key.repeat == 0) {
          if (const KeyCode key = KeyFor(event.key.keysym.sym); key != KeyCode::None) {
            Input::ReportKey(key, event.type == SDL_KEYDOWN);
          }
        }
        // Navigation also follows a held key's repeats; a submit is one per press.
        if (event.type == SDL_KEYDOWN) {
          if (const MoveDirection way = MoveFor(event.key.keysym.sym); way != MoveDirection::None) {
            p_events.Move(way);
          } else if (IsSubmit(event.key.keysym.sym) && event.key.repeat == 0) {
            p_events.Submit();
          }
        }
        break;
      case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        const Vector2 notches{event.wheel.preciseX * flip, event.wheel.preciseY * flip};
        const Vector2 at =
            impl_->ToScreen(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY));
        p_events.Scroll(at, notches * options_.wheelStep);
        break;
      }
      // Touches also arrive as mouse events from SDL: those are left to the touch path.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
          const Vector2 at = impl_->ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
          if (event.type == SDL_MOUSEBUTTONDOWN) {
            p_events.PointerDown(at);
          } else {
            p_events.PointerUp(at);
          }
        }
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
          p_events.PointerMove(impl_->ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Touch positions are 0..1 of the window; pointer 0 is the mouse.
        const Vector2 at{event.tfinger.x * static_cast<float>(impl_->width),
                         (1 - event.tfinger.y) * static_cast<float>(impl_->height)};
        const int pointer = static_cast<int>(event.tfinger.fingerId % 1000) + 1;
        if (event.type == SDL_FINGERDOWN) p_events.PointerDown(at, pointer);
        if (event.type == SDL_FINGERMOTION) p_events.PointerMove(at, pointer);
        if (event.type == SDL_FINGERUP) {
          // A lifted finger is over nothing any more.
          p_events.PointerUp(at, pointer);
          p_events.PointerLeave(pointer);
        }
        break;
      }
      default:
        break;
    }
  }
  return open;
}

void SdlWindow::Draw() {
  if (!ok()) return;
  cameras_.RenderAll();
  BuildDrawList(list_, &fonts_);
  const Color& c = options_.background;
  Rect damage;
  const Rect bounds{0, 0, static_cast<float>(impl_->width), static_cast<float>(impl_->height)};
  const bool known = memory_.Damage(list_, c, bounds, damage);
  if (known && (damage.width <= 0 || damage.height <= 0)) {
    ++framesSkipped_;
    return;
  }
  // The software renderer draws into the window's own surface, which keeps the frame before:
  // only the damage is drawn again. An accelerated renderer's back buffer is not kept between
  // presents: a changed frame is drawn whole.
  const bool partial = impl_->software && known && damage.width > 0 && damage.height > 0;
  memory_.Remember(list_, c);
  ++framesDrawn_;
  impl_->lists->ExecuteFrame(list_, c, partial ? &damage : nullptr);
  if (!partial) {
    SDL_RenderPresent(impl_->renderer);
    lastPresented_ = bounds;
    return;
  }
  // Only the changed pixels go to the display; the rest of it still shows them.
  const SDL_Rect changed = PixelsOf(damage, impl_->width, impl_->height);
  SDL_RenderFlush(impl_->renderer);
  lastPresented_ = {static_cast<float>(changed.x), static_cast<float>(changed.y), static_cast<float>(changed.w),
                    static_cast<float>(changed.h)};
  if (SDL_UpdateWindowSurfaceRects(impl_->window, &changed, 1) != 0) {
    SDL_RenderPresent(impl_->renderer);
    lastPresented_ = bounds;
  }
}

void SdlWindow::Run(Runtime& p_runtime, EventSystem& p_events) {
  // The hook captures this window, so it is removed once the loop returns and the runtime keeps no
  // callback into a window that may be destroyed next.
  p_runtime.SetDrawHook([this] { Draw(); });
  p_runtime.Run([this, &p_events] { return PumpEvents(p_events); });
  p_runtime.SetDrawHook({});
}

Color SdlWindow::ReadPixel(int p_x, int p_y) const {
  if (!ok() || p_x < 0 || p_y < 0 || p_x >= impl_->width || p_y >= impl_->height) return Color::clear();
  const SDL_Rect one{p_x, p_y, 1, 1};
  Uint8 rgba[4] = {};
  if (SDL_RenderReadPixels(impl_->renderer, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0) return Color::clear();
  return {static_cast<float>(rgba[0]) / 255.0f, static_cast<float>(rgba[1]) / 255.0f,
          static_cast<float>(rgba[2]) / 255.0f, static_cast<float>(rgba[3]) / 255.0f};
}

bool SdlWindow::SaveScreenshot(const std::string& p_path) const {
  if (!ok()) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, impl_->width, impl_->height, 32, SDL_PIXELFORMAT_RGBA32);
  bool saved =
      surface &&
      SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0 &&
      IMG_SavePNG(surface, p_path.c_str()) == 0;
  if (!saved) Log::Error("Cannot write the screenshot '" + p_path + "': " + SDL_GetError());
  if (surface) SDL_FreeSurface(surface);
  return saved;
}

void SdlWindow::QueueMouse(MouseAction p_action, Vector2 p_at) {
  SDL_Event event{};
  if (p_action == MouseAction::Move) {
    event.type = SDL_MOUSEMOTION;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = static_cast<Sint32>(p_at.x);
    event.motion.y = static_cast<Sint32>(p_at.y);
  } else {
    const bool press = p_action == MouseAction::Press;
    event.type = press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = press ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(p_at.x);
    event.button.y = static_cast<Sint32>(p_at.y);
  }
  SDL_PushEvent(&event);
}

}  // namespace Engine
