// A log file for each long-running command ("phone.log", "run.log", ...), in the user's log
// folder whatever --data says: every line from info up, with the date and time, 1 MiB a file,
// three older ones kept ("phone.1.log" ...), each file the user's alone. Its path is printed
// with --verbose and after a failure's error line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace Cli {

inline constexpr std::size_t kLogFileBytes = std::size_t{1024} * 1024;
inline constexpr std::size_t kLogFilesKept = 3;

// Starts writing p_name.log (p_name: the command's, "run", "demo-phone-2"); false, with a warning,
// when the folder or the file cannot be made.
bool StartCommandLog(std::string_view p_name);
// The file being written; empty before StartCommandLog or after it failed.
const std::filesystem::path& CommandLogFile();
// Flushes and closes it.
void StopCommandLog();

}  // namespace Cli
