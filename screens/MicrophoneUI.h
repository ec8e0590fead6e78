// The display elements of the in-game screen, wired by the scene: the player label and its
// colour, the assignment and microphone states of the assign animator, and the live level
// (through a linkable and the feedback animator's "SingBlend").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "binding/link/Linkables.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Color.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "widgets/ColorSetter.h"

class MicrophoneUI {
 public:
  // The label comes from the network: at most this many characters are drawn.
  static constexpr std::size_t kMaxShownLabelChars = 12;
  // The label as it is drawn: control characters (C0, DEL, C1, line and paragraph separators,
  // direction overrides) and bytes that are not UTF-8 removed, spaces trimmed, and a longer
  // label cut to kMaxShownLabelChars characters ending in "…".
  static std::string ShownLabel(std::string_view p_label);

  bool IsAssigned() const;
  void IsAssigned(bool p_value);
  bool IsMicroOn() const;
  void IsMicroOn(bool p_value);
  // The game asked for sound but the phone told it to pause (focus lost, silent microphone).
  bool IsPaused() const;
  void IsPaused(bool p_value);
  // Writes "isAssigned" (the label is not empty), then the label's text (as ShownLabel draws it).
  std::string PlayerName() const;
  void PlayerName(const std::string& p_name);
  // The colour of the applicator (white without one).
  Engine::Color PlayerColor() const;
  void PlayerColor(const Engine::Color& p_color);
  // Writes the linkable, then "SingBlend" when the feedback animator runs.
  float FeedbackThreshold() const { return _FeedbackThreshold.Value(); }
  void FeedbackThreshold(float p_value);
  // The level the ring shows: the live level, but silence while the microphone delivers no
  // samples, so that the ring's smoothing lets it fall instead of resting on the last frame's.
  float DisplayedLevel() const { return _DisplayedLevel.Value(); }
  void DisplayedLevel(float p_value) { _DisplayedLevel.Value(p_value); }

  Engine::Ref<Engine::Text> PlayerNum;
  Haldor::Link::LinkableInt PlayerInt;
  bool ActiveTest = false;
  float TestModulateur = 0.0f;
  Engine::Ref<Engine::Animator> AssignAnimator;
  Engine::Ref<Engine::Animator> FeedbackAnimator;
  // Paints the player colour over the label, the ring and its glow.
  Engine::Ref<Haldor::UI::ColorSetter> PlayerColorApplicator;
  Haldor::Link::LinkableFloat _FeedbackThreshold;
  // Feeds the ring's smoothing.
  Haldor::Link::LinkableFloat _DisplayedLevel;

 private:
  bool GetAssignBool(const char* p_name) const;
  void SetAssignBool(const char* p_name, bool p_value);
};
