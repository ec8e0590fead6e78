// The global log-sink slot.
#include "platform/net/NetDebug.h"

#include <atomic>

namespace Net {

namespace {
// Holds one process-wide logger pointer; the release store pairs with the acquire load, so a
// thread that sees a logger also sees its setup.
std::atomic<INetLogger*> g_logger{nullptr};
}

INetLogger* NetDebug::Logger() { return g_logger.load(std::memory_order_acquire); }

void NetDebug::Logger(INetLogger* p_logger) { g_logger.store(p_logger, std::memory_order_release); }

void NetDebug::Write(NetLogLevel p_level, const std::string& p_text) {
  if (INetLogger* logger = Logger()) logger->WriteNet(p_level, p_text);
}

}  // namespace Net
