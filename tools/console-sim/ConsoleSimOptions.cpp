// Platform names and the default seat looks.
#include "tools/console-sim/ConsoleSimOptions.h"

#include <array>

namespace ConsoleSim {

std::string_view PlatformName(Platform p_platform) {
  switch (p_platform) {
    case Platform::XB1:
      return "XB1";
    case Platform::PS4:
      return "PS4";
    case Platform::PS5:
      return "PS5";
    case Platform::Switch:
      return "Switch";
  }
  // Reached only by a value outside the enum.
  return "XB1";
}

std::optional<Platform> ParsePlatform(std::string_view p_name) {
  // Matches against PlatformName, so the spellings live in one place and case counts. A new
  // platform must be added to this list too, or its name will not parse.
  for (const Platform platform : {Platform::XB1, Platform::PS4, Platform::PS5, Platform::Switch}) {
    if (PlatformName(platform) == p_name) return platform;
  }
  return std::nullopt;
}

PlayerLook LookForSeat(const std::vector<PlayerLook>& p_players, int p_seat) {
  // The lower bound is tested before the cast, which would turn a negative seat into a huge index.
  if (p_seat >= 1 && static_cast<std::size_t>(p_seat) <= p_players.size()) return p_players[p_seat - 1];
  // Blue, red, green, yellow, then again: what a four-microphone game shows.
  static constexpr std::array<Color, 4> kPalette = {Color{0.0f, 0.45f, 1.0f, 1.0f}, Color{1.0f, 0.2f, 0.2f, 1.0f},
                                                    Color{0.2f, 0.8f, 0.2f, 1.0f}, Color{1.0f, 0.85f, 0.0f, 1.0f}};
  // Seats below 1 count as seat 1. Seat 6 gives "Player 6" and palette index 5 % 4 = 1, red.
  const int seat = p_seat < 1 ? 1 : p_seat;
  return PlayerLook{"Player " + std::to_string(seat), kPalette[static_cast<std::size_t>(seat - 1) % kPalette.size()]};
}

}  // namespace ConsoleSim
