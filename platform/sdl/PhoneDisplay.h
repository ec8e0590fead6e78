// Whether the app runs on a phone's screen, where it fills the screen: a portrait display that is
// small. Small is under 8 inches across when the display tells its density; a phone session that
// scales its desktop (two screen pixels to one) or reports no true density is known by its
// shorter side instead, at most 720 pixels, where portrait desktop monitors have 1080 and more.
#pragma once

namespace Engine {

// How the app's window takes the screen.
enum class FullScreen {
  Never,    // a window of the asked size
  Always,   // the whole display (--fullscreen)
  OnPhone,  // the whole display when it is a phone's, else a window
};

// The rule on a display of p_width x p_height pixels and p_diagonalDpi pixels per inch across
// its diagonal (0 or less: unknown).
bool IsPhoneDisplay(int p_width, int p_height, float p_diagonalDpi);

// The rule on the first display as SDL's video subsystem sees it; false when SDL cannot tell.
bool DisplayIsPhone();

}  // namespace Engine
