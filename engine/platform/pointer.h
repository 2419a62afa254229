#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/math.h"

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
//
// Beside the queue, the frame's pointer state: what happened to each button between the last two
// frame starts, for code that polls instead of handling events. Each button stands for one
// finger, so a mouse with its buttons counts as touches too.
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
  // Forgets the queue and the frame's state.
  static void Reset();

  // Called once per frame by the frame loop: the events since the previous call make the
  // frame's state.
  static void BeginFrame();
  static bool GetButtonDown(PointerButton button);
  static bool GetButtonUp(PointerButton button);
  static bool GetButton(PointerButton button);
  // The buttons held, or lifted since the previous frame: a touch screen counts the touches that
  // ended in this frame too.
  static int touchCount();
  // Where the pointer last was, in screen pixels from the bottom-left corner.
  static Vector2 position();
};

}  // namespace engine
