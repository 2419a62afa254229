/*
 * Drives the program one frame at a time: Run paces and repeats Step, and Step calls input, scene
 * and phase hooks in a fixed order. UpdateTime comes first so that everything later in the frame
 * sees the new time. RunHooks and RemoveHook share runningPhase_, which tells RemoveHook whether
 * it may erase at once or only flag the hook.
 */
#include "engine/time/frame_loop.h"

#include <algorithm>

#include "engine/platform/host_messages.h"
#include "engine/platform/input.h"
#include "engine/platform/pointer.h"
#include "engine/scene/guarded.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_hooks.h"
#include "engine/time/frame_idle.h"
#include "engine/time/frame_systems.h"
#include "engine/time/time.h"

namespace engine {

FrameLoop::FrameLoop(Clock& clock) : clock_(clock) {
  Time::AttachClock(&clock_);
}

FrameLoop::~FrameLoop() {
  Time::DetachClock(&clock_);
}

void FrameLoop::Step() {
  UpdateTime();
  Input::BeginFrame();
  Pointer::BeginFrame();
  HostMessages::DeliverPending();
  RunHooks(FramePhase::HostMessages);
  RunHooks(FramePhase::Network);
  Scene& scene = Scene::Active();
  scene.RunStarts();
  scene.RunUpdates();
  scene.RunRoutines();
  RunHooks(FramePhase::Tweens);
  scene.RunLateUpdates();
  scene.FlushDestroyQueue();
  RunHooks(FramePhase::Render);
  scene.RunGUI();
  RunHooks(FramePhase::Gui);
}

void FrameLoop::Run(int frames) {
  // A quit requested during a Step lets that frame finish, since the flag is read between frames.
  for (int done = 0; (frames < 0 || done < frames) && !quitRequested_; ++done) {
    int target = Time::targetFrameRate();
    // The first frame has no earlier start to pace from. Later, a start at 2.0 s with a target of
    // 50 makes the next frame due at 2.02 s.
    if (steppedBefore_ && target > 0) WaitUntil(previousFrameStart_ + 1.0 / target);
    Step();
  }
}

void FrameLoop::WaitUntil(double frameStart) {
  // Waiters count in milliseconds; the clock sleeps away what is left below one.
  constexpr double kShortestIdleWait = 0.001;
  if (clock_.passesByItself()) {
    // The waiter may return early, so the clock is read again on each turn; with 0.4 ms left the
    // loop ends and SleepUntil covers the rest.
    for (double left = frameStart - clock_.Now(); left >= kShortestIdleWait;
         left = frameStart - clock_.Now()) {
      if (!FrameIdle::Wait(left)) break;
    }
  }
  clock_.SleepUntil(frameStart);
}

HookId FrameLoop::AddHook(FramePhase phase, std::function<void()> hook) {
  HookId id{nextHookId_++};
  HooksOf(phase).push_back(std::make_unique<Hook>(Hook{id, std::move(hook)}));
  return id;
}

void FrameLoop::RemoveHook(HookId id) {
  for (HookList& list : hooks_) {
    for (std::unique_ptr<Hook>& hook : list) {
      if (hook->id != id) continue;
      hook->removed = true;
      if (&list != runningPhase_) std::erase_if(list, [](const auto& h) { return h->removed; });
      return;
    }
  }
}

void FrameLoop::Quit() {
  Scene::Active().RunApplicationQuit();
}

void FrameLoop::UpdateTime() {
  double now = clock_.Now();
  if (!steppedBefore_) {
    steppedBefore_ = true;
    // Both starts equal now, so the first frame gets delta 0 and elapsed 0.
    firstFrameStart_ = now;
    previousFrameStart_ = now;
  }
  Time::BeginFrame(now - previousFrameStart_, now - firstFrameStart_);
  previousFrameStart_ = now;
}

void FrameLoop::RunHooks(FramePhase phase) {
  FrameSystems::Run(phase);
  HookList& list = HooksOf(phase);
  runningPhase_ = &list;
  std::size_t addedBefore = list.size();
  for (std::size_t i = 0; i < addedBefore; ++i) {
    Hook& hook = *list[i];
    if (!hook.removed) Guarded(hook.run);
  }
  runningPhase_ = nullptr;
  std::erase_if(list, [](const auto& h) { return h->removed; });
  FrameHooks::Run(phase);
}

}  // namespace engine
