// The pages of one tutorial, in order: object templates built into the page row. An empty entry
// is skipped when the pages are built, yet counts in the list's size.
#pragma once

#include <vector>

#include "platform/engine/DataAsset.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectTemplate.h"

class TutorialList : public Engine::DataAsset {
 public:
  std::vector<Engine::Ref<Engine::ObjectTemplate>> pages;
};
