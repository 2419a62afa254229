#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"

namespace engine {
class HttpClient;
}

// A frame loop on a manual clock over the process-wide scene. The constructor runs one empty
// frame, so every frame StepFrames runs lasts exactly the given time (the loop's first frame
// always lasts 0). TearDown clears the scene, Time and Input, so tests stay independent; a
// fixture that overrides it calls EngineTest::TearDown().
class EngineTest : public testing::Test {
 protected:
  EngineTest();
  void TearDown() override;

  // Advances the clock by dt, then steps a frame; n times.
  void StepFrames(int n, double dt);
  // Steps frames of no duration, waiting on the client's sockets in between, until `done`
  // holds; false after five seconds of real time.
  bool FramesUntil(engine::HttpClient& client, const std::function<bool()>& done);
  // FramesUntil no request of the client is in flight and no decode awaits its delivery.
  bool FramesUntilSettled(engine::HttpClient& client);

  engine::ManualClock clock;
  engine::FrameLoop loop{clock};
};
