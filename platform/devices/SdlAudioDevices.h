// How many microphones and sound outputs SDL finds on this machine, for choosing a default
// before any device is opened.
#pragma once

namespace Devices {

// The number of devices; 0 when SDL's audio cannot start (no sound system), -1 when the sound
// system cannot list them (one may still open).
int CaptureDeviceCount();
int OutputDeviceCount();

}  // namespace Devices
