// The tutorial pages per console, as a scene stores them; keyed with the console comparer.
#pragma once

#include "platform/engine/Object.h"
#include "screens/ConsoleDictionaries.h"
#include "screens/TutorialList.h"

class TutorialsDictionary final : public ConsoleKeyedDictionary<Engine::Ref<TutorialList>> {};
