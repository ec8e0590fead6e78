// The console link's shared enumerations and handler types.
#pragma once

#include <cstdint>
#include <string>

#include "app/GlobalTypes.h"
#include "link/LiteNetNetMessageAssign.h"
#include "link/NetworkMsg.h"
#include "platform/engine/Event.h"

namespace Haldor::Network::Client {

enum class ConnectionState : std::int32_t {
  NotInitialized = 0,
  Initialized = 1,
  Discovering = 2,
  Disconnecting = 3,
  Connecting = 4,
  Reconnecting = 5,
  Connected = 6,
};
std::string ToString(ConnectionState p_state);
// The same type under a name that members called ConnectionState() do not hide.
using LinkState = ConnectionState;

enum class TitleState : std::int32_t { NotLaunch = 0, Constrained = 1, Focused = 2 };
std::string ToString(TitleState p_state);

using Color = Haldor::LiteNetNetworking::Color;
class IConsole;
class TitleStateDescription;

using ConsoleHandler = Engine::Delegate<void(IConsole*)>;
using MessageHandler = Engine::Delegate<void(const NetworkMsg&)>;
using AssignHandler = Engine::Delegate<void(const std::string&, const Color&)>;
using ConnectionStateHandler = Engine::Delegate<void(ConnectionState)>;
using TitleStateHandler = Engine::Delegate<void(const TitleStateDescription&)>;
using FloatHandler = Engine::Delegate<void(float)>;

}  // namespace Haldor::Network::Client
