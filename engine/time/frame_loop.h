#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Clock;

// Points of the frame where other engine pieces run their per-frame work.
enum class FramePhase { HostMessages, Network, Tweens, Render, Gui };
inline constexpr std::size_t kFramePhaseCount = 5;

struct HookId {
  std::uint64_t value = 0;

  explicit operator bool() const { return value != 0; }
  bool operator==(const HookId&) const = default;
};

// Steps the frames of the active scene. One Step runs, in this order:
//   time update → input → the host's queued messages → HostMessages phase → Network phase →
//   Starts → Updates → routines → Tweens phase (the tweens and delayed calls) → LateUpdates →
//   deferred destruction → Render phase → GUI pass (OnGUI) → Gui phase.
// A phase runs its registered FrameSystems, then the loop's hooks, then the process-wide
// FrameHooks. Hooks of a phase run in the order they were added; one added while its phase runs
// first runs in the next frame, one removed while its phase runs does not run after the removal.
class FrameLoop {
 public:
  // The clock must outlive the loop.
  explicit FrameLoop(Clock& clock);
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;
  ~FrameLoop();

  // The frame's delta is the clock's time since the previous Step (0 for the first).
  void Step();
  // Steps the given number of frames (all frames until a quit is requested when negative), and
  // stops early once a quit is requested. With a positive target frame rate, frames start no
  // sooner than one frame time apart, the time between spent in FrameIdle's waiter when there is
  // one; a manual clock never waits.
  void Run(int frames);

  HookId AddHook(FramePhase phase, std::function<void()> hook);
  void RemoveHook(HookId id);

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Runs OnApplicationQuit on every active behaviour.
  void Quit();

 private:
  struct Hook {
    HookId id;
    std::function<void()> run;
    bool removed = false;
  };
  // Hooks live behind pointers so one that runs stays in place while others are added.
  using HookList = std::vector<std::unique_ptr<Hook>>;

  void UpdateTime();
  // Until the clock reaches frameStart.
  void WaitUntil(double frameStart);
  void RunHooks(FramePhase phase);
  HookList& HooksOf(FramePhase phase) { return hooks_[static_cast<std::size_t>(phase)]; }

  Clock& clock_;
  bool steppedBefore_ = false;
  double firstFrameStart_ = 0;
  double previousFrameStart_ = 0;
  bool quitRequested_ = false;
  std::array<HookList, kFramePhaseCount> hooks_;
  std::uint64_t nextHookId_ = 1;
  // The phase whose hooks are running; removals there are compacted after the phase.
  const HookList* runningPhase_ = nullptr;
};

}  // namespace engine
