/*
 * Keeps one process-wide set of frame times, which BeginFrame advances and the getters read. Times
 * therefore hold still between two BeginFrame calls, except realtimeSinceStartup, which asks the
 * attached clock on each call. Sums are kept as double and narrowed to float on return, so long
 * sessions lose precision in the float getters but not in the stored time.
 */
#include "engine/time/time.h"

#include <algorithm>

#include "engine/time/clock.h"

namespace engine {
namespace {

struct TimeState {
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  double time = 0;
  double unscaledTime = 0;
  int frameCount = 0;
  int targetFrameRate = -1;
  // The frame loop's clock while one is attached; the origin of realtimeSinceStartup.
  const Clock* clock = nullptr;
  double clockOrigin = 0;
};

TimeState& State() {
  static TimeState state;
  return state;
}

}  // namespace

float Time::deltaTime() {
  return static_cast<float>(State().deltaTime);
}
float Time::unscaledDeltaTime() {
  return static_cast<float>(State().unscaledDeltaTime);
}
float Time::timeScale() {
  return static_cast<float>(State().timeScale);
}
void Time::SetTimeScale(float scale) {
  State().timeScale = std::max(scale, 0.0f);
}
float Time::time() {
  return static_cast<float>(State().time);
}
double Time::timeAsDouble() {
  return State().time;
}
float Time::unscaledTime() {
  return static_cast<float>(State().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
  return State().unscaledTime;
}
int Time::frameCount() {
  return State().frameCount;
}
int Time::targetFrameRate() {
  return State().targetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
  State().targetFrameRate = framesPerSecond;
}

float Time::realtimeSinceStartup() {
  const TimeState& s = State();
  return s.clock ? static_cast<float>(s.clock->Now() - s.clockOrigin) : 0.0f;
}

void Time::Reset() {
  // The clock and its origin must be carried over together, or realtimeSinceStartup would lose its
  // clock or jump.
  TimeState fresh;
  fresh.clock = State().clock;
  fresh.clockOrigin = State().clockOrigin;
  State() = fresh;
}

void Time::AttachClock(const Clock* clock) {
  State().clock = clock;
  State().clockOrigin = clock ? clock->Now() : 0;
}

void Time::DetachClock(const Clock* clock) {
  // A loop that ends after another one attached its clock must not take the newer clock away.
  if (State().clock == clock) State().clock = nullptr;
}

void Time::BeginFrame(double unscaledDelta, double unscaledSinceFirstFrame) {
  TimeState& s = State();
  ++s.frameCount;
  s.unscaledDeltaTime = unscaledDelta;
  // With a delta of 0.02 and a scale of 0.5, deltaTime is 0.01 and time grows by 0.01, while
  // unscaledTime is taken from the caller instead of summed.
  s.deltaTime = unscaledDelta * s.timeScale;
  s.time += s.deltaTime;
  s.unscaledTime = unscaledSinceFirstFrame;
}

}  // namespace engine
