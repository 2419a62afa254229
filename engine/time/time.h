#pragma once

namespace engine {

class Clock;

// Process-wide time values as of the start of the current frame, fed by the frame loop.
// Before the first frame every value is 0 (time scale 1, target frame rate -1).
class Time {
 public:
  // Seconds the current frame covers, scaled by the time scale. 0 in the first frame.
  static float deltaTime();
  static float unscaledDeltaTime();
  // Takes effect from the next frame. Negative values count as 0.
  static float timeScale();
  static void SetTimeScale(float scale);
  // Scaled seconds since the first frame.
  static float time();
  static double timeAsDouble();
  // Unscaled seconds since the first frame.
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  // Seconds since the frame loop was created, read from its clock when asked.
  static float realtimeSinceStartup();
  // 1 during the first frame.
  static int frameCount();
  // -1 means unlimited.
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  // Back to the values before the first frame (tests); an attached clock stays attached.
  static void Reset();

  // Called by the frame loop.
  static void AttachClock(const Clock* clock);
  static void DetachClock(const Clock* clock);
  static void BeginFrame(double unscaledDelta, double unscaledSinceFirstFrame);
};

}  // namespace engine
