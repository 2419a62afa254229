/*
 * Queued key events wait under one mutex until BeginFrame replays them, in arrival order, into the
 * two key sets. GetKeyDown and GetKey read those sets, so a queued press shows only after the next
 * BeginFrame.
 */
#include "engine/platform/input.h"

#include <vector>

namespace engine {
namespace {

struct KeyEvent {
  KeyCode key;
  bool down;
};

struct InputState {
  std::mutex mutex;
  std::vector<KeyEvent> queued;
  std::set<KeyCode> downThisFrame;
  std::set<KeyCode> held;
};

InputState& State() {
  static InputState state;
  return state;
}

}  // namespace

bool Input::GetKeyDown(KeyCode key) {
  InputState& s = State();
  std::lock_guard lock(s.mutex);
  return s.downThisFrame.count(key) > 0;
}

bool Input::GetKey(KeyCode key) {
  InputState& s = State();
  std::lock_guard lock(s.mutex);
  return s.held.count(key) > 0;
}

void Input::QueueKeyDown(KeyCode key) {
  InputState& s = State();
  std::lock_guard lock(s.mutex);
  s.queued.push_back({key, true});
}

void Input::QueueKeyUp(KeyCode key) {
  InputState& s = State();
  std::lock_guard lock(s.mutex);
  s.queued.push_back({key, false});
}

// A press and release queued within one frame leave GetKeyDown true and GetKey false, so a quick
// tap is not lost. A release then a press of a held key counts as going down again.
void Input::BeginFrame() {
  InputState& s = State();
  std::lock_guard lock(s.mutex);
  s.downThisFrame.clear();
  for (const KeyEvent& e : s.queued) {
    if (e.down) {
      // A held key repeating its press does not go down again.
      if (s.held.insert(e.key).second) s.downThisFrame.insert(e.key);
    } else {
      s.held.erase(e.key);
    }
  }
  s.queued.clear();
}

void Input::Reset() {
  InputState& s = State();
  std::lock_guard lock(s.mutex);
  s.queued.clear();
  s.downThisFrame.clear();
  s.held.clear();
}

}  // namespace engine
