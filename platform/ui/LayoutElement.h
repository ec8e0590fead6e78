// Sizes an object asks of the layout group above it (values below 0 are not set), or that it is
// left out of the layout.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/LayoutRevision.h"

namespace Engine {

class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout() const { return ignoreLayout_; }
  void ignoreLayout(bool p_value) { SetLayoutValue(ignoreLayout_, p_value); }
  float minWidth() const { return minWidth_; }
  void minWidth(float p_value) { SetLayoutValue(minWidth_, p_value); }
  float minHeight() const { return minHeight_; }
  void minHeight(float p_value) { SetLayoutValue(minHeight_, p_value); }
  float preferredWidth() const { return preferredWidth_; }
  void preferredWidth(float p_value) { SetLayoutValue(preferredWidth_, p_value); }
  float preferredHeight() const { return preferredHeight_; }
  void preferredHeight(float p_value) { SetLayoutValue(preferredHeight_, p_value); }
  float flexibleWidth() const { return flexibleWidth_; }
  void flexibleWidth(float p_value) { SetLayoutValue(flexibleWidth_, p_value); }
  float flexibleHeight() const { return flexibleHeight_; }
  void flexibleHeight(float p_value) { SetLayoutValue(flexibleHeight_, p_value); }

 private:
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
};

// Makes its own rectangle as large as its content asks (a list growing with its rows).
class ContentSizeFitter : public Behaviour {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit() const { return horizontal_; }
  void horizontalFit(FitMode p_mode) { SetLayoutValue(horizontal_, p_mode); }
  FitMode verticalFit() const { return vertical_; }
  void verticalFit(FitMode p_mode) { SetLayoutValue(vertical_, p_mode); }
  // Never smaller than the parent along a fitted axis: a scrolled page that fills its view and
  // scrolls only when its content asks for more.
  bool atLeastParent() const { return atLeastParent_; }
  void atLeastParent(bool p_value) { SetLayoutValue(atLeastParent_, p_value); }

 private:
  FitMode horizontal_ = FitMode::Unconstrained;
  FitMode vertical_ = FitMode::Unconstrained;
  bool atLeastParent_ = false;
};

}  // namespace Engine
