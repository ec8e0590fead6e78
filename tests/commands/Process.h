// A child process of the companion executable: its output (stdout and stderr together) goes to
// a file the test reads while it runs; it can be signalled, waited for with a limit, and is
// killed when the test is done with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

class Process {
 public:
  // Starts COMPANION_EXECUTABLE with p_args; p_env entries ("NAME=value") are added to the
  // environment, over inherited ones of the same name. XDG_STATE_HOME, unless given, is the
  // folder "state" beside p_outputFile: the commands' logs stay in the test's folder.
  Process(std::vector<std::string> p_args, std::filesystem::path p_outputFile, std::vector<std::string> p_env = {});
  // Another program than the companion executable (a path, or a name looked up on $PATH).
  struct Program {
    std::string path;
  };
  Process(Program p_program, std::vector<std::string> p_args, std::filesystem::path p_outputFile,
          std::vector<std::string> p_env = {});
  // The same with its standard output on a terminal (a pseudo-terminal the test reads).
  struct OnTerminal {};
  Process(OnTerminal, std::vector<std::string> p_args, std::filesystem::path p_outputFile);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  std::string Output() const;
  // Waits until the output's whole lines match p_pattern (a regular expression) or the process
  // ends; the
  // first capture group of the match, or the whole match, or nothing.
  std::optional<std::string> WaitFor(const std::string& p_pattern, std::chrono::milliseconds p_limit);
  void Signal(int p_signal) const;
  // The exit status, or nothing when it did not end within p_limit (it is then killed).
  std::optional<int> Wait(std::chrono::milliseconds p_limit);

 private:
  void Start(std::vector<std::string> p_args, std::vector<std::string> p_env, bool p_terminal);
  // Moves what the terminal holds into the output file.
  void Drain() const;

  std::string program_ = COMPANION_EXECUTABLE;
  pid_t pid_ = -1;
  int terminal_ = -1;
  std::filesystem::path output_;
  std::optional<int> status_;
};

// Runs the executable to its end (killed after p_limit): exit status and output.
struct Finished {
  std::optional<int> status;
  std::string output;
};
Finished Run(std::vector<std::string> p_args, const std::filesystem::path& p_outputFile,
             std::chrono::milliseconds p_limit, std::vector<std::string> p_env = {});
// The same for another program.
Finished Run(Process::Program p_program, std::vector<std::string> p_args, const std::filesystem::path& p_outputFile,
             std::chrono::milliseconds p_limit, std::vector<std::string> p_env = {});
// The path of a program on $PATH, or nothing.
std::optional<std::filesystem::path> FindProgram(const std::string& p_name);

}  // namespace Testing
