#pragma once

#include <functional>

namespace engine {

// What fills the time a paced frame loop would otherwise sleep away between frames: the waiter
// blocks for at most the seconds it is given on whatever it watches (the HTTP client's sockets)
// and handles what arrived, so news is dealt with in the frame it arrives in rather than at the
// next frame's start. The frame loop calls it again until the next frame is due; only for a
// clock whose time passes by itself. One waiter at a time, process-wide; main thread only.
class FrameIdle {
 public:
  using Waiter = std::function<void(double seconds)>;

  // Replaces the waiter; an empty one leaves the loop to sleep.
  static void SetWaiter(Waiter waiter);
  // Called by the frame loop: false, without waiting, when there is no waiter. A failing waiter
  // is logged and counts as having waited.
  static bool Wait(double seconds);
};

}  // namespace engine
