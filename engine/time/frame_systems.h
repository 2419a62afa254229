#pragma once

#include "engine/time/frame_loop.h"

namespace engine {

// Process-wide per-frame work of engine pieces that sit above the frame loop (the tweens): each
// registers its update for a phase, and every FrameLoop runs a phase's systems, in registration
// order, right before that phase's hooks. A system registered while its phase runs first runs in
// the next frame. Systems stay registered for the life of the process. Main thread only.
class FrameSystems {
 public:
  using Update = void (*)();

  // A second registration of the same update for the same phase is ignored.
  static void Register(FramePhase phase, Update update);

  // Called by the frame loop.
  static void Run(FramePhase phase);
};

}  // namespace engine
