// App-wide enumerations; the values are fixed because scenes and stored data hold them.
#pragma once

#include <cstdint>

#include "platform/engine/Delegate.h"

enum class Console : std::int32_t { None = 0, PS4 = 1, Switch = 2, XB1 = 3, Steam = 4, PS5 = 5 };
enum class Platform : std::int32_t { PS4 = 0, XB1 = 1, ALL = 2, PC = 3 };
enum class SKU : std::int32_t { QX = 0, ZEP = 1, RW = 2, ALL = 3 };

// A callback with no arguments; Engine::Event<> combines several into one.
using VoidHandler = Engine::Delegate<void()>;
