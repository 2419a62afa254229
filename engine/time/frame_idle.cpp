#include "engine/time/frame_idle.h"

#include <utility>

#include "engine/scene/guarded.h"

namespace engine {
namespace {

FrameIdle::Waiter& TheWaiter() {
  static FrameIdle::Waiter waiter;
  return waiter;
}

}  // namespace

void FrameIdle::SetWaiter(Waiter waiter) {
  TheWaiter() = std::move(waiter);
}

bool FrameIdle::Wait(double seconds) {
  // A copy, so a waiter that replaces itself finishes its call.
  const Waiter waiter = TheWaiter();
  if (!waiter) return false;
  Guarded([&] { waiter(seconds); });
  return true;
}

}  // namespace engine
