/*
 * Turns short calls into SDL events on the process-wide queue, where they wait until the window's
 * event loop takes them. The push helpers all end in Push, which fails the running test when SDL
 * does not queue the event. ReadPng stands apart from the queue and decodes a file into tightly
 * packed pixels.
 */
#include "tests/sdl/support/SdlTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

namespace SdlTest {
namespace {

// SDL returns 0 for an event a filter dropped and a negative number on error, so either one fails
// the test.
void Push(SDL_Event p_event) { EXPECT_EQ(SDL_PushEvent(&p_event), 1) << SDL_GetError(); }

void PushKey(SDL_Keycode p_key) {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = p_key;
    Push(event);
  }
}

}  // namespace

void PushDigit(char p_digit, bool p_keypad) {
  // SDL numbers the keypad's digits 1 ... 9, then 0.
  const SDL_Keycode pad = p_digit == '0' ? SDLK_KP_0 : static_cast<SDL_Keycode>(SDLK_KP_1 + (p_digit - '1'));
  // SDL's main-row keycodes equal the characters, so '7' is already SDLK_7; on the keypad it
  // becomes SDLK_KP_1 + 6.
  PushKey(p_keypad ? pad : static_cast<SDL_Keycode>(p_digit));
}

void PushBackspace() { PushKey(SDLK_BACKSPACE); }

void PushFocus(bool p_gained) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = p_gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  Push(event);
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  Push(event);
}

bool ScreenSaverEnabled() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

Pixels ReadPng(const std::filesystem::path& p_file) {
  Pixels pixels;
  SDL_Surface* loaded = IMG_Load(p_file.c_str());
  if (!loaded) return pixels;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return pixels;
  pixels.width = rgba->w;
  pixels.height = rgba->h;
  pixels.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
  const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are copied singly because the surface's pitch may exceed width * 4 bytes.
    std::memcpy(pixels.rgba.data() + static_cast<std::ptrdiff_t>(y) * rgba->w,
                bytes + static_cast<std::ptrdiff_t>(y) * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_FreeSurface(rgba);
  return pixels;
}

}  // namespace SdlTest
