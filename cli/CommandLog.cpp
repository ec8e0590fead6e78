/*
 * Holds the one log file of the process: its path sits in a single static, set by StartCommandLog
 * and emptied by StopCommandLog. An empty path is how other code learns that there is no log to
 * name.
 */
#include "cli/CommandLog.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace Cli {
namespace {

std::filesystem::path& Current() {
  static std::filesystem::path file;
  return file;
}

}  // namespace

bool StartCommandLog(std::string_view p_name) {
  const std::filesystem::path folder = Engine::Paths::UserLogDir();
  if (!Engine::Paths::EnsurePrivateDir(folder)) return false;
  const std::filesystem::path file = folder / (std::string(p_name) + ".log");
  if (!Engine::Log::WriteToFile(file, kLogFileBytes, kLogFilesKept)) return false;
  // Set only after the folder and the file are both there, so a first start that fails leaves it
  // empty.
  Current() = file;
  Engine::Log::Info("companion " + std::string(p_name) + " starts; this log is " + file.string());
  return true;
}

const std::filesystem::path& CommandLogFile() { return Current(); }

void StopCommandLog() {
  Engine::Log::StopWritingToFile();
  Current().clear();
}

}  // namespace Cli
