// A behaviour that writes each hook it receives, with its object's name, to a shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"

namespace Testing {

using Journal = std::vector<std::string>;

class Recorder : public Engine::Behaviour {
 public:
  Journal* journal = nullptr;
  std::string label;  // defaults to the object's name
  std::function<void()> onUpdate;
  int wiredValue = 0;
  int valueSeenInAwake = -1;

  void Awake() override {
    valueSeenInAwake = wiredValue;
    Note("Awake");
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnGUI() override { Note("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationFocus(bool p_focus) override { Note(p_focus ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const std::string& p_hook) {
    if (journal) journal->push_back((label.empty() ? name() : label) + "." + p_hook);
  }
};

}  // namespace Testing
