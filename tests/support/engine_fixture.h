#pragma once

#include <gtest/gtest.h>

#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"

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

  engine::ManualClock clock;
  engine::FrameLoop loop{clock};
};
