// What tests outside the SDL backend need of SDL itself, so that SDL's headers stay in the
// backend and its own tests: events pushed on the window's queue as a user's would arrive (keys,
// the window's focus, its close), the system's screen-saver state, and a PNG read back to pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace SdlTest {

// A key pressed and released: a digit of the main row ('0' ... '9'), or of the numeric keypad.
void PushDigit(char p_digit, bool p_keypad = false);
void PushBackspace();
// The window gains or loses the keyboard focus.
void PushFocus(bool p_gained);
// The user closes the window.
void PushQuit();
// True while the system's screen saver may start.
bool ScreenSaverEnabled();

// A picture's pixels, RGBA, a row after the other; empty when the file cannot be read.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgba;
};
Pixels ReadPng(const std::filesystem::path& p_file);

}  // namespace SdlTest
