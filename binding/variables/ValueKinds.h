// The ten value kinds that every binding family carries, as (stem, C++ type) pairs. Each family
// declares its named classes (FloatVariable, FloatReference, FloatList, ...) and their explicit
// instantiations from this one list, so a new kind is one line here.
#pragma once

#include "binding/variables/ValueKind.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

#define HALDOR_VALUE_KINDS(X)                                                 \
  X(Boolean, bool)                                                            \
  X(Int, int)                                                                 \
  X(Float, float)                                                             \
  X(String, ::Haldor::DataAssets::Variables::NullableString)                  \
  X(Color, ::Engine::Color)                                                   \
  X(Term, ::Haldor::DataAssets::Variables::NullableTerm)                      \
  X(EngineObject, ::Engine::Ref<::Engine::Object>)                            \
  X(Sprite, ::Engine::Ref<::Engine::Sprite>)                                  \
  X(Texture, ::Engine::Ref<::Engine::Texture>)                                \
  X(Transform, ::Engine::Ref<::Engine::Transform>)
