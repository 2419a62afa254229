#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/tween/ease.h"

namespace engine {

class Transform;

// Names a running tween or delayed call; ids are never reused, so a stale id names nothing.
struct TweenId {
  std::uint64_t value = 0;

  explicit operator bool() const { return value != 0; }
  bool operator==(const TweenId&) const = default;
};

// The clock a tween follows: scaled time stands still while the time scale is 0.
enum class TimeMode { Scaled, Unscaled };

// What a tween moves on its target object. Alpha goes through the object's AlphaTarget.
enum class TweenProperty { LocalPosition, LocalScale, LocalX, Alpha };

// The process-wide tween runner: tweens that move a property of an object, and delayed calls.
// Main thread only.
//
// Set-up: Init(capacity) once at start-up. On first use the runner registers Update as a
// FrameSystems update of the Tweens phase, so every frame loop runs it there (after the
// routines, before the late updates).
//
// Timing: a tween or call started in a frame counts from that frame's time (Time::time() or
// Time::unscaledTime()); Update runs each one whose time has come, in start order. A delayed call
// runs exactly once, in the first update at or after its time. Whatever a callback starts is
// first updated in the next Update; whatever it kills does not run after the kill. A callback
// that throws is logged, and the update goes on.
//
// Targets: a delayed call is attached to the object given; a tween to the GameObject whose
// property it moves. Entries hold weak handles: one whose target (or owning tween set) died is
// dropped at the next update, and its call or completion never runs.
class Tweens {
 public:
  // Keeps room for this many running tweens and calls, so starting them does not grow the
  // store; more still fit, by growing.
  static void Init(std::size_t capacity);
  // Advances every running tween and runs the calls that are due. Not re-entrant: a call from a
  // callback is refused.
  static void Update();

  static TweenId DelayedCall(const Object& target, double seconds, TimeMode mode,
                             std::function<void()> call);
  // Sets the transform's local x to from at once, then moves it to `to` over the duration;
  // onComplete runs once it got there. Attached to the transform's object.
  static TweenId MoveLocalX(Transform& transform, float from, float to, float seconds, Ease ease,
                            std::function<void()> onComplete = {},
                            TimeMode mode = TimeMode::Scaled);

  static bool IsRunning(TweenId id);
  static void Kill(TweenId id);
  // Tweens and delayed calls attached to the target.
  static void Kill(const Object& target);
  static void KillTweens(const Object& target);
  static void KillDelayedCalls(const Object& target);
  static void KillAll();

  static std::size_t runningCount();
  // Tweens and calls the store holds without growing.
  static std::size_t capacity();

 private:
  friend class TweenSet;

  // A running tween or delayed call. A tween is idle until begin + delay, then moves over its
  // duration; with a period it starts over every period seconds from begin, until killed.
  struct Entry {
    TweenId id;
    bool isCall = false;
    ObjectId target;
    // The tween set that played it, if any.
    ObjectId owner;
    TimeMode mode = TimeMode::Scaled;
    double begin = 0;
    double delay = 0;
    double duration = 0;
    double period = 0;
    TweenProperty property = TweenProperty::LocalPosition;
    Vector3 from;
    Vector3 to;
    Ease ease = Ease::Linear;
    // The call of a delayed call, the completion of a tween; may be empty.
    std::function<void()> onEnd;
    // Progress through the cycles: the end of a cycle is written once, when it is passed.
    std::int64_t cycle = 0;
    bool endWritten = false;
    bool killed = false;
  };

  class Runner;
  static Runner& runner();

  static TweenId Start(Entry entry);
  static void KillOwnedBy(const Object& owner);
  static bool IsAnyTweenOwnedBy(const Object& owner);
  // The current frame's time on the mode's clock.
  static double Now(TimeMode mode);
};

}  // namespace engine
