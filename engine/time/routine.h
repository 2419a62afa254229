#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

// Names a routine started on a behaviour; empty (0) when it did not start.
struct RoutineId {
  std::uint64_t value = 0;

  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

// What a suspended routine waits for. Every wait lasts at least until the next frame, so a
// routine never resumes twice in one frame.
struct RoutineWait {
  enum class Kind { NextFrame, ScaledTime, UnscaledTime, Condition };

  Kind kind = Kind::NextFrame;
  int suspendedInFrame = 0;
  // The scaled or unscaled time to reach, for the timed kinds.
  double until = 0;
  std::function<bool()> condition;
};

// A behaviour method written as a coroutine that runs across frames:
//
//   Routine Blink() {
//     co_await WaitForSeconds{0.5};
//     ...
//   }
//
// Inside, co_await one of the waits below; nothing else resumes a routine. The body does not
// run until the routine is started with Behaviour::StartRoutine; it then runs
// up to its first co_await and is resumed in the frame's routines phase. A Routine owns its
// coroutine frame until it is started; destroying it unstarted destroys the frame. A routine that
// destroys its own behaviour must not touch it afterwards: it ends at its next co_await.
class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }

    RoutineWait wait;
    // The exception that ended the body, reported by the scheduler.
    std::exception_ptr failure;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.Release()) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  // Hands the coroutine frame to the caller, who must destroy it.
  Handle Release() noexcept;

 private:
  explicit Routine(Handle handle) : handle_(handle) {}

  Handle handle_;
};

// Resumes in the routines phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

// Resumes once the given seconds of scaled time have passed (a time scale of 0 holds it).
struct WaitForSeconds {
  double seconds = 0;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

// Resumes once the given seconds of unscaled time have passed.
struct WaitForSecondsRealtime {
  double seconds = 0;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

// Resumes in the first routines phase, from the next frame on, in which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
