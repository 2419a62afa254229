#pragma once

#include <mutex>
#include <set>

namespace engine {

enum class KeyCode { Escape, Return, KeypadEnter, Space, Backspace };

// Keyboard state as the module sees it: a key "went down" in exactly the frame after the press
// was queued. Presses may be queued from any thread (the window's event pump, automation); the
// frame loop moves them into the current frame at the start of its input phase.
class Input {
 public:
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);

  static void QueueKeyDown(KeyCode key);
  static void QueueKeyUp(KeyCode key);

  // Called once per frame by the frame loop, before anything reads the keys.
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
