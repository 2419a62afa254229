#pragma once

namespace engine {

// Where the frame loop reads the time. Seconds from an arbitrary origin, never decreasing.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
  // Blocks until Now() reaches the given time; used to pace frames to a target rate. By default
  // it returns at once, as for a clock that moves only when told to.
  virtual void SleepUntil(double) {}
  // Whether time passes by itself, so that waiting for a time to come makes sense.
  virtual bool passesByItself() const { return false; }
};

// The machine's steady clock.
class RealClock final : public Clock {
 public:
  RealClock();
  double Now() const override;
  void SleepUntil(double seconds) override;
  bool passesByItself() const override { return true; }

 private:
  double origin_;
};

// A clock that moves only when told to, for tests and scripted runs; pacing never waits on it.
class ManualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  // Negative amounts are ignored: time never runs backwards.
  void Advance(double seconds);

 private:
  double now_ = 0;
};

}  // namespace engine
