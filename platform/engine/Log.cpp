#include "platform/engine/Log.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/engine/PrintableText.h"

namespace Engine {
namespace {

// A function-local static, so a static initializer elsewhere that asks for the time early still
// finds the clock set.
const std::chrono::steady_clock::time_point& ProcessStart() {
  static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}
[[maybe_unused]] const bool g_startNow = (ProcessStart(), true);  // the clock starts with the process

// "[   1.25 s]": the seconds since the start, as the commands stamp their own lines.
class SinceStartFlag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& p_dest) override {
    char text[32];
    // The time is read when the line is formatted, not taken from the message. Width 7 keeps the
    // column steady: 1.25 becomes three spaces and "1.25", then " s".
    const int length = std::snprintf(text, sizeof text, "%7.2f s", Log::SecondsSinceStart());
    if (length > 0) p_dest.append(text, text + length);
  }
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<SinceStartFlag>(); }
};

std::shared_ptr<spdlog::logger>& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto created = std::make_shared<spdlog::logger>("engine", console);
    auto pattern = std::make_unique<spdlog::pattern_formatter>();
    // The flag must be registered before set_pattern, which compiles the pattern and looks up %*
    // at that moment.
    pattern->add_flag<SinceStartFlag>('*').set_pattern("[%*] [%l] %v");
    // This reaches only the sinks present now, that is the console; a sink added later keeps its
    // own formatter.
    created->set_formatter(std::move(pattern));
    // The logger itself lets every level through, so that each sink can filter by its own level.
    created->set_level(spdlog::level::trace);
    return created;
  }();
  return logger;
}

// Sinks are added and removed while other threads may log: guard the logger's sink list.
std::mutex& SinkListMutex() {
  static std::mutex mutex;
  return mutex;
}

void Write(spdlog::level::level_enum p_level, std::string_view p_message) {
  std::lock_guard lock(SinkListMutex());
  // The message is passed as an argument, so braces inside it are printed and not parsed as a
  // format string.
  Logger()->log(p_level, "{}", p_message);
}

// Levels without a case of their own, such as debug, read back as Info.
LogLevel FromSpd(spdlog::level::level_enum p_level, std::string_view p_text) {
  switch (p_level) {
    case spdlog::level::warn:
      return LogLevel::Warning;
    case spdlog::level::err:
      return LogLevel::Error;
    case spdlog::level::critical:
      return LogLevel::Exception;
    default:
      (void)p_text;
      return LogLevel::Info;
  }
}

// The log file's sink, while there is one.
std::shared_ptr<spdlog::sinks::sink>& FileSink() {
  static std::shared_ptr<spdlog::sinks::sink> sink;
  return sink;
}

// The caller must hold SinkListMutex. The list and FileSink hold the only lasting references, so
// dropping both destroys the sink and closes its file.
void RemoveFileSink() {
  auto& sink = FileSink();
  if (!sink) return;
  sink->flush();
  std::erase(Logger()->sinks(), sink);
  sink.reset();
}

}  // namespace

bool Log::WriteToFile(const std::filesystem::path& p_file, std::size_t p_maxBytes, std::size_t p_keep) {
  std::shared_ptr<spdlog::sinks::sink> sink;
  try {
    // A log may hold what strangers sent and where the user's console is: the user's alone,
    // whatever the umask, and so is every file a rotation opens.
    spdlog::file_event_handlers handlers;
    handlers.after_open = [](const spdlog::filename_t&, std::FILE* p_opened) {
      if (p_opened != nullptr) ::fchmod(::fileno(p_opened), 0600);
    };
    sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(p_file.string(), p_maxBytes, p_keep, false, handlers);
  } catch (const std::exception& e) {
    Warning("The log file " + p_file.string() + " cannot be opened: " + e.what());
    return false;
  }
  // A file outlives the process: its lines carry the date and time, not the seconds since start.
  sink->set_formatter(std::make_unique<spdlog::pattern_formatter>("[%Y-%m-%d %H:%M:%S.%e] [%l] %v"));
  sink->set_level(spdlog::level::info);
  {
    std::lock_guard lock(SinkListMutex());
    RemoveFileSink();
    FileSink() = sink;
    Logger()->sinks().push_back(sink);
    // Every line reaches the file at once: a crash or a kill right after must not lose it, and
    // the app writes few lines.
    Logger()->flush_on(spdlog::level::info);
  }
  return true;
}

void Log::StopWritingToFile() {
  std::lock_guard lock(SinkListMutex());
  RemoveFileSink();
}

double Log::SecondsSinceStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - ProcessStart()).count();
}

void Log::Info(std::string_view p_message) { Write(spdlog::level::info, p_message); }
void Log::Warning(std::string_view p_message) { Write(spdlog::level::warn, p_message); }
void Log::Error(std::string_view p_message) { Write(spdlog::level::err, p_message); }

void Log::Exception(const std::exception& p_exception) {
  // An exception's text may quote outside bytes (a parser's "last read" of a pairing answer).
  Write(spdlog::level::critical, "Exception: " + PrintableText(p_exception.what(), 400));
}

void Log::Exception(const std::exception_ptr& p_exception) {
  try {
    if (p_exception) std::rethrow_exception(p_exception);
  } catch (const std::exception& e) {
    Exception(e);
  } catch (...) {
    Write(spdlog::level::critical, "Exception: unknown exception");
  }
}

void Log::SetConsoleEnabled(bool p_enabled) {
  std::lock_guard lock(SinkListMutex());
  // Enabling sets the lowest level, so a threshold chosen earlier with SetConsoleLevel is lost and
  // has to be set again.
  Logger()->sinks().front()->set_level(p_enabled ? spdlog::level::trace : spdlog::level::off);
}

void Log::SetConsoleLevel(LogLevel p_lowest) {
  static constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::info, spdlog::level::warn, spdlog::level::err,
                                                          spdlog::level::critical};
  std::lock_guard lock(SinkListMutex());
  Logger()->sinks().front()->set_level(kLevels[static_cast<int>(p_lowest)]);
}

// The base class locks mutex_ around sink_it_, and Snapshot takes the same mutex, so a reader gets
// a whole copy while other threads go on logging.
struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<Line> lines;
  std::vector<Line> Snapshot() {
    std::lock_guard lock(mutex_);
    return lines;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& p_msg) override {
    // The payload is a view that ends with the log call, so its text is copied. It is the bare
    // message, without time or level.
    std::string text(p_msg.payload.data(), p_msg.payload.size());
    // A braced list is evaluated left to right, so FromSpd reads the text before it is moved away.
    lines.push_back({FromSpd(p_msg.level, text), std::move(text)});
  }
  void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
  std::lock_guard lock(SinkListMutex());
  Logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(SinkListMutex());
  auto& sinks = Logger()->sinks();
  // Removes by pointer identity, so other captures alive at the same time stay attached.
  std::erase(sinks, sink_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const { return sink_->Snapshot(); }

// An empty fragment is found in every text, so the default argument counts all lines of the level.
int LogCapture::Count(LogLevel p_level, std::string_view p_fragment) const {
  int count = 0;
  for (const auto& line : Lines()) {
    if (line.level == p_level && line.text.find(p_fragment) != std::string::npos) ++count;
  }
  return count;
}

bool LogCapture::Contains(std::string_view p_fragment) const {
  for (const auto& line : Lines()) {
    if (line.text.find(p_fragment) != std::string::npos) return true;
  }
  return false;
}

std::string LogCapture::Dump() const {
  std::string out;
  for (const auto& line : Lines()) out += line.text + "\n";
  return out;
}

}  // namespace Engine
