/*
 * Manages ownership of a coroutine frame and records what a suspended routine waits for. Each
 * await_suspend only writes a RoutineWait into the promise, stamped with the current frame, and
 * RoutineScheduler reads it later to decide when to resume.
 */
#include "engine/time/routine.h"

#include <utility>

#include "engine/time/time.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.Release();
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

Routine::Handle Routine::Release() noexcept {
  // Emptying handle_ keeps this object's destructor from destroying a frame that now belongs to
  // the caller.
  return std::exchange(handle_, {});
}

void NextFrame::await_suspend(Routine::Handle routine) const {
  routine.promise().wait = {RoutineWait::Kind::NextFrame, Time::frameCount(), 0, {}};
}

void WaitForSeconds::await_suspend(Routine::Handle routine) const {
  // At scaled time 3.0, a wait of 0.5 stores 3.5.
  routine.promise().wait = {
      RoutineWait::Kind::ScaledTime, Time::frameCount(), Time::timeAsDouble() + seconds, {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle routine) const {
  routine.promise().wait = {RoutineWait::Kind::UnscaledTime,
                            Time::frameCount(),
                            Time::unscaledTimeAsDouble() + seconds,
                            {}};
}

void WaitUntil::await_suspend(Routine::Handle routine) const {
  routine.promise().wait = {RoutineWait::Kind::Condition, Time::frameCount(), 0, condition};
}

}  // namespace engine
