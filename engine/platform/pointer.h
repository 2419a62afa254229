#pragma once

#include <cstddef>
#include <vector>

namespace engine {

enum class PointerButton { Primary, Secondary };
// A mouse hovers between presses; a touch is over the screen only while it is down.
enum class PointerDevice { Mouse, Touch };

// Positions are in screen pixels from the bottom-left corner, y up.
struct PointerEvent {
  enum class Kind { Move, Down, Up };

  Kind kind = Kind::Move;
  PointerButton button = PointerButton::Primary;
  PointerDevice device = PointerDevice::Mouse;
  float x = 0;
  float y = 0;
};

// Pointer input as the host reports it (its window's events, a touch screen, automation), in
// order. Events may be queued from any thread; the UI's event system takes them on the main
// thread once a frame. A tap may be queued whole (down and up) between two frames.
class Pointer {
 public:
  // The oldest events are dropped beyond this many, so a queue nobody takes stays bounded.
  static constexpr std::size_t kMaxQueued = 256;

  static void QueueMove(float x, float y, PointerDevice device = PointerDevice::Mouse);
  static void QueueDown(PointerButton button, float x, float y,
                        PointerDevice device = PointerDevice::Mouse);
  static void QueueUp(PointerButton button, float x, float y,
                      PointerDevice device = PointerDevice::Mouse);

  // Moves the queued events, oldest first, into `events` (which is cleared first).
  static void TakeQueued(std::vector<PointerEvent>& events);
  static void DiscardQueued();
  static void Reset() { DiscardQueued(); }
};

}  // namespace engine
