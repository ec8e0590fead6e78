/*
 * Starts SDL's audio subsystem just long enough to count devices, and pairs that start with a quit
 * once it succeeds.
 */
#include "platform/devices/SdlAudioDevices.h"

#include <SDL.h>

namespace Devices {
namespace {

int Count(int p_capture) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  const int count = SDL_GetNumAudioDevices(p_capture);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return count;
}

}  // namespace

int CaptureDeviceCount() { return Count(1); }
int OutputDeviceCount() { return Count(0); }

}  // namespace Devices
