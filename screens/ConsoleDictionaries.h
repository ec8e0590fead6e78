// The console-keyed tables that screens fill in their scenes: pictures and texts per console.
// Each installs the console comparer after every rebuild from its stored form.
#pragma once

#include <string>

#include "app/GlobalTypes.h"
#include "binding/collections/EngineDictionary.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "screens/ConsoleComparer.h"

template <class TValue>
class ConsoleKeyedDictionary : public EngineDictionary<Console, TValue> {
 public:
  ConsoleKeyedDictionary() = default;

 protected:
  void OnDeserialize() override { this->SetComparer(ConsoleComparer::Instance()); }
};

class ConsoleSpriteDictionary final : public ConsoleKeyedDictionary<Engine::Ref<Engine::Sprite>> {};
class ConsoleStringDictionary final : public ConsoleKeyedDictionary<std::string> {};
