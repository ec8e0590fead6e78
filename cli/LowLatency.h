// `--low-latency` on the commands that stream (run, phone, stream): the capture also sends what the
// microphone recorded every 5 ms between frames ("audio.send_period_ms" = 5), about 3 ms from the
// microphone to the console instead of the frame's 9, for about twice the CPU. Without the flag
// the settings file decides (once per frame by default).
#pragma once

namespace Cli {

inline constexpr int kLowLatencySendPeriodMs = 5;
inline constexpr const char* kLowLatencyHelp =
    "Send the microphone every 5 ms, not once per frame: about 3 ms to the console instead of 9, for "
    "about twice the CPU (the audio.send_period_ms setting); calibrate the game again after switching";

// Sets the send period when p_lowLatency; leaves the settings as they are otherwise.
void UseLowLatency(bool p_lowLatency);

}  // namespace Cli
