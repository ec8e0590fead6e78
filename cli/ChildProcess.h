// Another companion process started by this one (the demo's phones): its output goes to a file
// that is read line by line as it grows; it is killed if still running when dropped.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Cli {

class ChildProcess {
 public:
  // This executable with p_args, stdout and stderr into p_output.
  ChildProcess(const std::vector<std::string>& p_args, const std::filesystem::path& p_output);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // The whole lines written since the last call.
  std::vector<std::string> NewLines();
  // The exit status once it ended, else nothing (never blocks).
  std::optional<int> Status();
  void Kill();

 private:
  pid_t pid_ = -1;
  std::filesystem::path output_;
  std::size_t read_ = 0;
  std::optional<int> status_;
};

}  // namespace Cli
