/*
 * Feeds each incoming event to two independent readers: a queue that is taken whole, and a
 * per-frame summary for polling. Push updates both under one lock, and BeginFrame publishes the
 * summary to the state that the getters read without a lock. Taking or discarding the queue
 * therefore does not change what polling reports. BeginFrame has to run once per frame, or presses
 * stay reported as new.
 */
#include "engine/platform/pointer.h"

#include <array>
#include <deque>
#include <mutex>

namespace engine {
namespace {

// The flags are separate so that a tap within one frame is not lost: it leaves wentDown and wentUp
// true and held false.
struct ButtonFrame {
  bool wentDown = false;
  bool wentUp = false;
  bool held = false;
};

// What the buttons did between two frame starts.
struct FrameState {
  std::array<ButtonFrame, 2> buttons;
  Vector2 position;
};

struct PointerQueue {
  std::mutex mutex;
  std::deque<PointerEvent> events;
  // Gathered as events arrive; becomes `current` at the frame's start.
  FrameState gathering;
};

// Main thread only.
FrameState& Current() {
  static FrameState state;
  return state;
}

std::size_t IndexOf(PointerButton button) {
  return button == PointerButton::Primary ? 0 : 1;
}

void Gather(FrameState& state, const PointerEvent& event) {
  state.position = Vector2(event.x, event.y);
  ButtonFrame& button = state.buttons[IndexOf(event.button)];
  if (event.kind == PointerEvent::Kind::Down) {
    button.wentDown = true;
    button.held = true;
  } else if (event.kind == PointerEvent::Kind::Up) {
    button.wentUp = true;
    button.held = false;
  }
}

PointerQueue& Queue() {
  static PointerQueue queue;
  return queue;
}

void Push(const PointerEvent& event) {
  PointerQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  // A dropped event has already been gathered, so polling still sees a press that the queue no
  // longer holds.
  if (queue.events.size() == Pointer::kMaxQueued) queue.events.pop_front();
  queue.events.push_back(event);
  Gather(queue.gathering, event);
}

}  // namespace

void Pointer::QueueMove(float x, float y, PointerDevice device) {
  // The button is only a placeholder here, as Gather takes nothing but the position from a move.
  Push({PointerEvent::Kind::Move, PointerButton::Primary, device, x, y});
}

void Pointer::QueueDown(PointerButton button, float x, float y, PointerDevice device) {
  Push({PointerEvent::Kind::Down, button, device, x, y});
}

void Pointer::QueueUp(PointerButton button, float x, float y, PointerDevice device) {
  Push({PointerEvent::Kind::Up, button, device, x, y});
}

void Pointer::TakeQueued(std::vector<PointerEvent>& events) {
  events.clear();
  PointerQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  events.assign(queue.events.begin(), queue.events.end());
  queue.events.clear();
}

void Pointer::DiscardQueued() {
  PointerQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  queue.events.clear();
}

// Also writes the published state, which the lock does not guard, so this belongs on the main
// thread.
void Pointer::Reset() {
  PointerQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  queue.events.clear();
  queue.gathering = {};
  Current() = {};
}

void Pointer::BeginFrame() {
  PointerQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  Current() = queue.gathering;
  // Only the edges are cleared. `held` and the position carry over, so a button kept down for many
  // frames stays held without new events.
  for (ButtonFrame& button : queue.gathering.buttons) button.wentDown = button.wentUp = false;
}

bool Pointer::GetButtonDown(PointerButton button) {
  return Current().buttons[IndexOf(button)].wentDown;
}

bool Pointer::GetButtonUp(PointerButton button) {
  return Current().buttons[IndexOf(button)].wentUp;
}

bool Pointer::GetButton(PointerButton button) {
  return Current().buttons[IndexOf(button)].held;
}

int Pointer::touchCount() {
  int count = 0;
  for (const ButtonFrame& button : Current().buttons) count += button.held || button.wentUp;
  return count;
}

Vector2 Pointer::position() {
  return Current().position;
}

}  // namespace engine
