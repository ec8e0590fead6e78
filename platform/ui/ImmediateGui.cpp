/*
 * Queues text labels as they are asked for during a frame and later turns them into draw commands.
 * The queue is one static object, and reaching it through Labels() first drops entries left from
 * another frame. AppendLabels lays out each label and empties the queue, so a label has to be
 * queued before that call, in the same frame, to be drawn.
 */
#include "platform/ui/ImmediateGui.h"

#include <vector>

#include "platform/engine/Time.h"
#include "platform/ui/DrawList.h"

namespace Engine {

namespace {

struct PendingLabel {
  Rect position;
  std::string text;
  GUIStyle style;
};

struct Pending {
  long long frame = -1;
  std::vector<PendingLabel> labels;
};

// Only the labels of the frame being drawn are kept: an older frame's are dropped.
Pending& Labels() {
  static Pending pending;
  if (pending.frame != Time::FrameCount()) {
    pending.labels.clear();
    pending.frame = Time::FrameCount();
  }
  return pending;
}

}  // namespace

void GUI::Label(const Rect& p_position, std::string p_text, const GUIStyle& p_style) {
  Labels().labels.push_back({p_position, std::move(p_text), p_style});
}

int GUI::PendingCount() { return static_cast<int>(Labels().labels.size()); }

void GUI::AppendLabels(DrawList& p_list, ITextMetrics& p_metrics) {
  Pending& pending = Labels();
  for (const PendingLabel& label : pending.labels) {
    TextSettings settings;
    settings.font.pixelSize = label.style.fontSize > 0 ? label.style.fontSize : 14;
    settings.font.style = label.style.fontStyle;
    settings.alignment = label.style.alignment;
    settings.horizontalOverflow = label.style.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const bool clip = label.style.clipping == TextClipping::Clip;
    // The clip pushed here is popped after the label's lines, so it covers this label alone.
    if (clip) {
      DrawCommand& push = p_list.commands.emplace_back();
      push.op = DrawOp::PushClip;
      push.rect = label.position;
    }
    for (const TextLine& line : LayoutText(p_metrics, label.text, settings, label.position).lines) {
      DrawCommand& command = p_list.commands.emplace_back();
      command.op = DrawOp::Text;
      command.rect = line.box;
      command.color = label.style.normal.textColor;
      command.text = line.text;
      command.font = settings.font;
    }
    if (clip) p_list.commands.emplace_back().op = DrawOp::PopClip;
  }
  // Emptying the queue keeps a second call in the same frame from drawing the labels twice.
  pending.labels.clear();
}

}  // namespace Engine
