/*
 * Starts a child with fork and execve, sends its output to a file and polls that file and the
 * child's state from the test. Start prepares everything before the fork; Output first drains the
 * pseudo-terminal, if there is one, into the file and then reads it whole. WaitFor and Wait both
 * reap the child, and status_ records that this has happened, so that it is neither waited for nor
 * signalled again. The Run functions put these steps together for a command that ends by itself.
 */
#include "tests/commands/Process.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace Testing {

Process::Process(std::vector<std::string> p_args, std::filesystem::path p_outputFile, std::vector<std::string> p_env)
    : output_(std::move(p_outputFile)) {
  Start(std::move(p_args), std::move(p_env), false);
}

Process::Process(Program p_program, std::vector<std::string> p_args, std::filesystem::path p_outputFile,
                 std::vector<std::string> p_env)
    : program_(std::move(p_program.path)), output_(std::move(p_outputFile)) {
  Start(std::move(p_args), std::move(p_env), false);
}

Process::Process(OnTerminal, std::vector<std::string> p_args, std::filesystem::path p_outputFile)
    : output_(std::move(p_outputFile)) {
  Start(std::move(p_args), {}, true);
}

void Process::Start(std::vector<std::string> p_args, std::vector<std::string> p_env, bool p_terminal) {
  // The given entries first: getenv finds the first of a name, so they win over inherited ones.
  std::vector<std::string> env = std::move(p_env);
  // The commands' logs go beside the test's files, never into the real home.
  env.push_back("XDG_STATE_HOME=" + std::filesystem::absolute(output_).parent_path().string() + "/state");
  // The inherited entries come last, so the folder set above beats an inherited XDG_STATE_HOME but
  // yields to one the caller gave.
  for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
  // execve does not search $PATH, so a bare name is resolved here; a name with a slash is taken as
  // it is.
  if (program_.find('/') == std::string::npos) {
    if (const auto found = FindProgram(program_)) program_ = found->string();
  }
  p_args.insert(p_args.begin(), program_);
  // These pointers lead into the strings of p_args and env, so neither vector may change from here
  // until execve has run.
  std::vector<char*> argv;
  for (auto& arg : p_args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int terminalSide = -1;
  if (p_terminal && ::openpty(&terminal_, &terminalSide, nullptr, nullptr, nullptr) != 0) terminal_ = -1;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(terminalSide >= 0 ? terminalSide : fd, 1);
    ::dup2(fd, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // The child has its own copy; while the parent held this one open, the terminal would not report
  // that its other side had closed.
  if (terminalSide >= 0) ::close(terminalSide);
  // Without O_NONBLOCK, Drain would hang in read whenever a living child has nothing to say.
  if (terminal_ >= 0) ::fcntl(terminal_, F_SETFL, ::fcntl(terminal_, F_GETFL) | O_NONBLOCK);
  ::close(fd);
}

void Process::Drain() const {
  if (terminal_ < 0) return;
  std::ofstream out(output_, std::ios::app | std::ios::binary);
  char buffer[4096];
  // Ends on 0 or -1, which covers an empty terminal as well as a closed one.
  for (ssize_t got = 0; (got = ::read(terminal_, buffer, sizeof buffer)) > 0;) out.write(buffer, got);
}

Process::~Process() {
  // Once the child is reaped its pid may belong to another process, so only an unreaped one is
  // killed.
  if (!status_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (terminal_ >= 0) ::close(terminal_);
}

std::string Process::Output() const {
  Drain();
  std::ifstream in(output_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::string> Process::WaitFor(const std::string& p_pattern, std::chrono::milliseconds p_limit) {
  const std::regex pattern(p_pattern);
  const auto end = std::chrono::steady_clock::now() + p_limit;
  for (;;) {
    // Whole lines only: a line read while it is being written could match in part ("port 45"
    // of "port 45153").
    std::string text = Output();
    // Cuts after the last newline: "port 45\nli" keeps its first 8 characters, and text without a
    // newline becomes empty.
    text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    if (std::smatch match; std::regex_search(text, match, pattern)) {
      return match.size() > 1 ? match[1].str() : match[0].str();
    }
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    if (!status_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // A death by signal is told as a shell does: SIGTERM (15) gives 143. The next round then
        // takes the last look, which also accepts an unfinished line.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    } else {
      // Ended: one last look at everything it wrote.
      const std::string last = Output();
      std::smatch match;
      if (!std::regex_search(last, match, pattern)) return std::nullopt;
      return match.size() > 1 ? match[1].str() : match[0].str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Process::Signal(int p_signal) const {
  if (!status_ && pid_ > 0) ::kill(pid_, p_signal);
}

// The result stays in status_, so a later call returns at once.
std::optional<int> Process::Wait(std::chrono::milliseconds p_limit) {
  const auto end = std::chrono::steady_clock::now() + p_limit;
  while (!status_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      // Marks the child as reaped; this call returns nothing, but a later one would return 137
      // (128 + 9).
      status_ = 128 + SIGKILL;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

Finished Run(std::vector<std::string> p_args, const std::filesystem::path& p_outputFile,
             std::chrono::milliseconds p_limit, std::vector<std::string> p_env) {
  Process process(std::move(p_args), p_outputFile, std::move(p_env));
  Finished finished;
  // Waiting comes before reading, so the output holds all that the child wrote.
  finished.status = process.Wait(p_limit);
  finished.output = process.Output();
  return finished;
}

Finished Run(Process::Program p_program, std::vector<std::string> p_args, const std::filesystem::path& p_outputFile,
             std::chrono::milliseconds p_limit, std::vector<std::string> p_env) {
  Process process(std::move(p_program), std::move(p_args), p_outputFile, std::move(p_env));
  Finished finished;
  finished.status = process.Wait(p_limit);
  finished.output = process.Output();
  return finished;
}

std::optional<std::filesystem::path> FindProgram(const std::string& p_name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / p_name;
    // An empty element, as in "/usr/bin::/bin", is skipped rather than taken as the current
    // folder.
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace Testing
