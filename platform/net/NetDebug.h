// The library's one global log-sink slot. Lines made on the library's own threads are queued
// and handed to the sink from PollEvents, so the sink only ever runs on the caller's thread.
#pragma once

#include <string>

#include "platform/net/NetConstants.h"

namespace Net {

class INetLogger {
 public:
  virtual ~INetLogger() = default;
  virtual void WriteNet(NetLogLevel p_level, const std::string& p_text) = 0;
};

class NetDebug {
 public:
  static INetLogger* Logger();
  static void Logger(INetLogger* p_logger);
  // Writes to the sink at once when one is set; for use on the caller's thread only.
  static void Write(NetLogLevel p_level, const std::string& p_text);
};

}  // namespace Net
