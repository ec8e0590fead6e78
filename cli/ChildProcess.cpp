/*
 * Starts this same executable again with other arguments and follows it through the file its
 * output goes to. NewLines keeps its place in that file between calls, and Status keeps the exit
 * status once waitpid has given it, since a process can be reaped only once. The destructor goes
 * through Kill, so no child outlives its object.
 */
#include "cli/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

extern char** environ;

namespace Cli {

ChildProcess::ChildProcess(const std::vector<std::string>& p_args, const std::filesystem::path& p_output)
    : output_(p_output) {
  std::vector<std::string> args = p_args;
  args.insert(args.begin(), "/proc/self/exe");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // argv points into the strings of args, so args must not change from here until the spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, p_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Has to follow the open of descriptor 1, which it copies to stderr.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() { Kill(); }

std::vector<std::string> ChildProcess::NewLines() {
  std::ifstream in(output_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(read_));
  std::stringstream text;
  text << in.rdbuf();
  const std::string fresh = text.str();
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = 0; (end = fresh.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(fresh.substr(start, end - start));
  }
  read_ += start;  // a line being written stays for the next call
  return lines;
}

std::optional<int> ChildProcess::Status() {
  if (!status_ && pid_ > 0) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  return status_;
}

void ChildProcess::Kill() {
  // Status() comes first: an ended child is reaped there, and its number must not be signalled
  // afterwards.
  if (pid_ <= 0 || Status()) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  status_ = 128 + SIGKILL;
}

}  // namespace Cli
