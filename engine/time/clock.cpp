/*
 * Backs the two clocks: one subtracts a steady-clock reading taken at construction, the other adds
 * up what callers advance it by.
 */
#include "engine/time/clock.h"

#include <chrono>
#include <thread>

namespace engine {
namespace {

double SteadySeconds() {
  using Seconds = std::chrono::duration<double>;
  return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

RealClock::RealClock() : origin_(SteadySeconds()) {}

double RealClock::Now() const {
  return SteadySeconds() - origin_;
}

void RealClock::SleepUntil(double seconds) {
  // Negative once the moment has passed, and the wait is then skipped.
  double remaining = seconds - Now();
  if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

void ManualClock::Advance(double seconds) {
  if (seconds > 0) now_ += seconds;
}

}  // namespace engine
