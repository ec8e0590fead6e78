// `companion demo-phone`, the demo's own: one phone of `companion demo --phones N`, an app
// process of its own with its own store (--data), against the demo's pairing service and console.
// It goes through the screens (the PIN typed on the keypad with --pin, or the stored pairing the
// demo seeds with --keys-file), sings until the console switches the microphone off, and leaves
// what its capture handed to the link in --out for the demo to compare with the recording.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Cli {

class CommandLine;

struct DemoPhoneOptions {
  std::string service;
  std::string caFile;
  int port = 0;
  std::string platform = "XB1";
  std::string pin;
  std::string keysFile;  // the pairing's code and keys, stored before the screens open
  std::string out;
  double seconds = 10;  // about how long the song lasts (room kept for the capture's copy)
  bool fast = false;    // app time ahead of the wall clock
  int number = 1;       // which of the demo's phones: its log is demo-phone-N.log
};

void DescribeDemoPhone(CommandLine& p_line, DemoPhoneOptions& p_options);
// 0 when it reached the in-game screen, sang and wrote its capture; 1 otherwise.
int RunDemoPhone(const DemoPhoneOptions& p_options);

// The files a phone leaves in its --out folder: every sample its capture handed to the link
// (16-bit little-endian PCM), and when they reached the app ("<available> <steady seconds>" a line).
inline constexpr const char* kCapturedFile = "captured.pcm";
inline constexpr const char* kTimelineFile = "timeline.txt";
bool ReadCapture(const std::filesystem::path& p_folder, std::vector<std::int16_t>& p_samples,
                 std::vector<std::pair<std::int64_t, double>>& p_timeline);

}  // namespace Cli
