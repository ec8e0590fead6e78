// Writes one number into the layout properties of a rectangle chosen by a driven-properties
// flag number, and claims those properties in the rectangle's tracker while enabled.
#pragma once

#include "binding/variables/Variables.h"
#include "platform/animation/AnimationCurve.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/DrivenProperties.h"
#include "platform/ui/RectTransform.h"

class RectTransformFloat : public Engine::Behaviour {
 public:
  RectTransformFloat();

  virtual float Value() const { return value.Value(); }
  virtual void Value(float p_value);
  // Writes Value into the properties selected by driven; a number outside the table writes nothing.
  void UpdateValue();

  void OnEnable() override;
  void OnDisable() override { m_Tracker.Clear(); }

  Engine::Ref<Engine::RectTransform> rectTransform;
  Engine::DrivenTransformProperties driven = Engine::DrivenTransformProperties::None;
  Haldor::DataAssets::Variables::FloatReference value;

 private:
  Engine::DrivenRectTransformTracker m_Tracker;
};

// The base value read through a curve.
class CurvedRectTransformFloat : public RectTransformFloat {
 public:
  float Value() const override { return curve.Evaluate(RectTransformFloat::Value()); }
  using RectTransformFloat::Value;

  Engine::AnimationCurve curve;
};
