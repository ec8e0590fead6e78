#include "platform/engine/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>
#include <vector>

namespace Engine {
namespace {

std::shared_ptr<spdlog::logger>& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto created = std::make_shared<spdlog::logger>("engine", console);
    created->set_pattern("[%H:%M:%S.%e] [%l] %v");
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
  Logger()->log(p_level, "{}", p_message);
}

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

}  // namespace

void Log::Info(std::string_view p_message) { Write(spdlog::level::info, p_message); }
void Log::Warning(std::string_view p_message) { Write(spdlog::level::warn, p_message); }
void Log::Error(std::string_view p_message) { Write(spdlog::level::err, p_message); }

void Log::Exception(const std::exception& p_exception) {
  Write(spdlog::level::critical, std::string("Exception: ") + p_exception.what());
}

void Log::Exception(std::exception_ptr p_exception) {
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
  Logger()->sinks().front()->set_level(p_enabled ? spdlog::level::trace : spdlog::level::off);
}

void Log::SetConsoleLevel(LogLevel p_lowest) {
  static constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::info, spdlog::level::warn,
                                                          spdlog::level::err, spdlog::level::critical};
  std::lock_guard lock(SinkListMutex());
  Logger()->sinks().front()->set_level(kLevels[static_cast<int>(p_lowest)]);
}

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<Line> lines;
  std::vector<Line> Snapshot() {
    std::lock_guard lock(mutex_);
    return lines;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& p_msg) override {
    std::string text(p_msg.payload.data(), p_msg.payload.size());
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
  std::erase(sinks, sink_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const { return sink_->Snapshot(); }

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
