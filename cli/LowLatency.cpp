/*
 * Turns the flag into one settings write, or none at all.
 */
#include "cli/LowLatency.h"

#include "platform/engine/Settings.h"

namespace Cli {

void UseLowLatency(bool p_lowLatency) {
  if (p_lowLatency) Engine::Settings::SetInt("audio.send_period_ms", kLowLatencySendPeriodMs);
}

}  // namespace Cli
