/*
 * Turns the demo's command-line options into those of a run through the app's screens, waits for
 * the run to finish, prints its result and reduces it to an exit code. The run talks back through
 * two callbacks that share one console printer: step lines, and a status line that is thinned out
 * when output is not a terminal. A run counts as a success when it reports no failure, the
 * recording matches and a report file was written. Deleting the store is a separate call.
 */
#include "cli/DemoScreensRun.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/AppChoices.h"
#include "cli/AppSession.h"
#include "cli/AppStorage.h"
#include "cli/CommandOutput.h"
#include "cli/Demo.h"
#include "cli/ScreensDemo.h"
#include "cli/StreamLoop.h"
#include "cli/VoiceFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrintableText.h"

namespace Cli {
namespace {

// Where the pictures, the received WAV and the report go without --out.
constexpr const char* kLastRun = "last-run";

// Rounds to one decimal: 12.34 becomes "12.3 ms".
std::string Milliseconds(double p_ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", p_ms);
  return text;
}

// Lines that would carry no information are left out: skipped samples when there are none, latency
// when no frame was measured, file paths when no WAV was written. A failed run can get here too,
// so the fields may describe only part of a session.
void PrintReport(const ScreensDemoResult& p_result) {
  std::cout << "\n";
  std::cout << "pairing:           "
            << (p_result.reconnected ? "the stored pairing reconnected (no PIN)"
                                     : "the PIN typed on the PIN screen's keypad")
            << "\n";
  std::string screens;
  // The separator goes before each name but the first, so A, B, C reads "A -> B -> C".
  for (const std::string& screen : p_result.screens) screens += (screens.empty() ? "" : " -> ") + screen;
  std::cout << "screens:           " << screens << "\n";
  std::cout << "app captured:      " << p_result.samplesSent << " samples handed to the link\n";
  if (p_result.samplesSkipped > 0) {
    std::cout << "skipped by link:   " << p_result.samplesSkipped
              << " samples (a window longer than one frame may carry, after the app stalled)\n";
  }
  std::cout << "console received:  " << p_result.framesReceived << " frames, " << p_result.samplesReceived
            << " samples, " << p_result.gapsOrDuplicates << " gaps or duplicates\n";
  std::cout << "recording against what the app captured: " << (p_result.match ? "match" : "mismatch");
  // Index 0 is a real position, a difference in the very first sample; a negative value means
  // there is no position to show.
  if (p_result.firstMismatch >= 0) std::cout << " (first difference at sample " << p_result.firstMismatch << ")";
  std::cout << "\n";
  if (p_result.latencyFrames > 0) {
    std::cout << "latency, capture to arrival: p50 " << Milliseconds(p_result.latencyP50Ms) << ", p99 "
              << Milliseconds(p_result.latencyP99Ms) << " over " << p_result.latencyFrames << " frames\n";
  }
  if (!p_result.wav.empty()) {
    std::cout << "received WAV:      " << p_result.wav.string() << "\n";
    std::cout << "report:            " << p_result.report.string() << "\n";
  }
  for (const auto& picture : p_result.pictures) std::cout << "screen picture:    " << picture.string() << "\n";
}

}  // namespace

void ForgetDemoStore() {
  // With an error code, remove_all reports trouble here instead of throwing. A folder that does
  // not exist is no error, so wiping a store that was never created stays silent.
  std::error_code error;
  std::filesystem::remove_all(DemoDataDir(), error);
  if (error)
    Engine::Log::Error("The demo's store " + Engine::PrintableText(DemoDataDir().string(), 1000) +
                       " could not be deleted: " + error.message());
}

int RunDemoThroughScreens(const DemoOptions& p_options) {
  ScreensDemoOptions options;
  // The platform name must already be one that ParsePlatform accepts, because the result is
  // dereferenced straight away.
  options.platform = *ConsoleSim::ParsePlatform(p_options.platform);
  options.seconds = p_options.seconds;
  options.microphone = p_options.mic.empty() ? "file:" + Cli::VoiceFile() : p_options.mic;
  options.window = !p_options.headless && HasDisplay();
  options.manualClock = p_options.fast;
  ParseSize(p_options.size, options.width, options.height);
  // The demo's own store, never the one the app uses: a stored pairing that fails deletes every
  // stored pairing, and a demo must not cost the user a real console's.
  options.dataDir = DemoDataDir();
  options.outDir = p_options.out.empty() ? DemoDataDir() / kLastRun : std::filesystem::path(p_options.out);
  // Only the default folder is emptied, so pictures of an earlier run don't mix with the new ones.
  // A folder given with --out keeps what it holds.
  if (p_options.out.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(options.outDir, ignored);
  }
  ConsoleLines lines(::isatty(STDOUT_FILENO) == 1);
  options.print = [&lines](const std::string& p_line) { lines.Step(p_line); };
  // On a terminal the level meter is rewritten in place; elsewhere one line a second is enough.
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  int statusCount = 0;
  // Off a terminal, calls 4, 8, 12 and so on get through and the others are dropped. The lambda
  // refers to locals of this function, so it must not be called after the function returns.
  options.status = [&](const std::string& p_line) {
    if (terminal || ++statusCount % 4 == 0) lines.Status(p_line);
  };

  const ScreensDemoResult result = RunScreensDemo(options);
  lines.Finish();
  // Without a single screen there is nothing to report, so only the reason is shown. A run that
  // failed later still prints its report first, to show how far it came.
  if (!result.failure.empty() && result.screens.empty()) return Fail(kFailed, result.failure);
  PrintReport(result);
  if (!result.failure.empty()) return Fail(kFailed, result.failure);
  if (!result.match) return Fail(kFailed, "the console's recording is not what the app captured");
  if (result.report.empty()) return Fail(kFailed, "the recording and report could not be written");
  return kSucceeded;
}

}  // namespace Cli
