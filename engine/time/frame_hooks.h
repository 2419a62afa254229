#pragma once

#include <functional>

#include "engine/time/frame_loop.h"

namespace engine {

// Per-frame work of process-wide pieces that have no way to reach the frame loop that runs the
// program (the module's managers live longer than any one loop). Every FrameLoop runs these in
// each phase, right after its own hooks of that phase, with the same rules: in the order they
// were added, one added while its phase runs first runs in the next frame, one removed while its
// phase runs does not run after the removal, and a failing hook is logged without stopping the
// others. Main thread only.
class FrameHooks {
 public:
  static HookId Add(FramePhase phase, std::function<void()> hook);
  // Ignores an id that names no hook.
  static void Remove(HookId id);

  // Called by the frame loop.
  static void Run(FramePhase phase);
};

}  // namespace engine
