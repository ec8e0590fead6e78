// The engine log: four levels over one spdlog logger. Every subsystem writes through it, so a
// test can capture exactly what a user would see in the console.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Exception };

class Log {
 public:
  static void Info(std::string_view p_message);
  static void Warning(std::string_view p_message);
  static void Error(std::string_view p_message);
  // The exception's type-independent text, as the engine prints an uncaught exception.
  static void Exception(const std::exception& p_exception);
  static void Exception(const std::exception_ptr& p_exception);

  // Silences the console sink (tests that expect many error lines keep CTest output readable).
  static void SetConsoleEnabled(bool p_enabled);
  // Lines below this level stay off the console (captures still get every line).
  static void SetConsoleLevel(LogLevel p_lowest);
  // Wall-clock seconds since the process started: every console line is stamped with them,
  // "[   1.25 s]", the engine's and the commands' own alike.
  static double SecondsSinceStart();
  // Also writes every line, info and up, to p_file with the date and time; past p_maxBytes the
  // file moves to "<name>.1.<ext>" (the older ones shift, p_keep of them kept). False, with a
  // warning, when the file cannot be opened. A second call replaces the first file.
  static bool WriteToFile(const std::filesystem::path& p_file, std::size_t p_maxBytes, std::size_t p_keep);
  // Flushes and closes that file.
  static void StopWritingToFile();
};

// Records every line written while it lives; thread-safe, for tests and diagnostics.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  // Number of lines of the level whose text contains the fragment.
  int Count(LogLevel p_level, std::string_view p_fragment = {}) const;
  bool Contains(std::string_view p_fragment) const;
  std::string Dump() const;

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace Engine
