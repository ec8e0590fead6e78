/*
 * Both audio views subscribe to the microphone's new-buffer event in Start and hold the
 * subscription until they are destroyed. One hands a float copy of the samples to the shared
 * graph, the other turns the buffer's energy into a meter level. If no microphone manager exists
 * when Start runs, nothing subscribes later.
 */
#include "diagnostics/TestDataAudio.h"

#include <utility>
#include <vector>

#include "audio/MicrophoneSmartphoneManager.h"
#include "screens/InGameController.h"
#include "widgets/GraphData.h"

void TestDataAudio::Start() {
  if (MicrophoneSmartphoneManager* microphone = MicrophoneSmartphoneManager::Instance()) {
    newAudio_ = {microphone->OnNewAudioData, {this, &TestDataAudio::OnNewAudio}};
  }
  if (GraphData* graph = GraphData::Instance.Get()) graph->MaxY = 1;
}

void TestDataAudio::OnDestroy() { newAudio_.Reset(); }

void TestDataAudio::OnNewAudio(AudioData& p_samples) {
  GraphData* graph = GraphData::Instance.Get();
  if (!graph) return;
  // A busy graph costs the new buffer, not the drawing in progress: of three buffers, the second
  // arriving mid-draw, two are drawn and one is skipped.
  if (graph->IsProcessing()) {
    ++skipped_;
    return;
  }
  ++drawn_;
  // A diagnostic view: the copy is the view's own, off the sending path.
  if (TrimeArray) {
    const auto trimmed = p_samples.TrimedArray();
    graph->ProcessData(std::vector<float>(trimmed.begin(), trimmed.end()));
  } else {
    const auto whole = std::as_const(p_samples).Array();
    graph->ProcessData(std::vector<float>(whole.begin(), whole.end()));
  }
}

void TestLevelMeter::Start() {
  if (MicrophoneSmartphoneManager* microphone = MicrophoneSmartphoneManager::Instance()) {
    newAudio_ = {microphone->OnNewAudioData, {this, &TestLevelMeter::OnNewAudio}};
  }
}

void TestLevelMeter::OnNewAudio(AudioData& p_samples) {
  if (ModulatorAnimation* shown = meter.Get()) shown->Value(InGameController::LevelFor(p_samples.Energy()));
}

void TestDataAudioString::Update() {
  // Both strings start empty, so the graph's scale is touched only once the text differs from the
  // last one seen.
  if (AudioInput == audioInput) return;
  if (GraphData* graph = GraphData::Instance.Get()) graph->MaxY = 32767;
  audioInput = AudioInput;
}
