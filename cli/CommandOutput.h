// What every command shares in its output: the exit statuses, the error line, the time stamp of
// its step lines, and the engine's info lines kept off the console unless asked for.
#pragma once

#include <string>
#include <string_view>

namespace Cli {

// 0: the job was done; 1: it failed (no link, the console refused, a report that could not be
// written); 2: the command line was wrong, and nothing was started.
enum ExitStatus : int { kSucceeded = 0, kFailed = 1, kUsageError = 2 };

// "companion: error: <message>" on stderr, then "companion: hint: <hint>" when there is one.
void PrintError(std::string_view p_message, std::string_view p_hint = {});
// PrintError, then p_status: `return Fail(kFailed, "...")`. A failed job also names the
// command's log file ("companion: log: PATH"), once.
int Fail(int p_status, std::string_view p_message, std::string_view p_hint = {});

// "[   1.25 s] ": the wall-clock seconds since the command started, the one time format of
// every line a command prints (the engine's log lines carry the same).
std::string Stamp();

// "an XB1", "a PS4", "a Switch": a console's name with the article it is read with.
std::string WithArticle(std::string_view p_name);

// The engine's info lines go to the console only when verbose; warnings and errors always do.
void SetVerbose(bool p_verbose);
// What the command line asked for (--verbose).
bool IsVerbose();

}  // namespace Cli
