#include "engine/platform/pointer.h"

#include <deque>
#include <mutex>

namespace engine {
namespace {

struct PointerQueue {
  std::mutex mutex;
  std::deque<PointerEvent> events;
};

PointerQueue& Queue() {
  static PointerQueue queue;
  return queue;
}

void Push(const PointerEvent& event) {
  PointerQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  if (queue.events.size() == Pointer::kMaxQueued) queue.events.pop_front();
  queue.events.push_back(event);
}

}  // namespace

void Pointer::QueueMove(float x, float y, PointerDevice device) {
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

}  // namespace engine
