/*
 * Checks how queued pointer input becomes the state of a frame. The tests queue presses and lifts,
 * step a frame, and then read the touch count, the button edges and the position. Input has to be
 * queued before the step that is meant to show it.
 */
#include "engine/platform/pointer.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/engine_fixture.h"

namespace {

using engine::Pointer;
using engine::PointerButton;

class PointerFrameTest : public EngineTest {};

// A button counts once however much it does in the frame: a tap queues a press and a lift but
// gives 1, and a second button held meanwhile makes it 2.
TEST_F(PointerFrameTest, TheFrameCountsTheButtonsDownOrLiftedInIt) {
  const struct {
    const char* name;
    std::function<void()> input;
    int touches;
    bool primaryUp;
  } cases[] = {
      {"nothing", [] {}, 0, false},
      {"a tap",
       [] {
         Pointer::QueueDown(PointerButton::Primary, 5, 5);
         Pointer::QueueUp(PointerButton::Primary, 5, 5);
       },
       1, true},
      {"a tap while the other button is held",
       [] {
         Pointer::QueueDown(PointerButton::Secondary, 5, 5);
         Pointer::QueueDown(PointerButton::Primary, 5, 5);
         Pointer::QueueUp(PointerButton::Primary, 5, 5);
       },
       2, true},
      {"a press held", [] { Pointer::QueueDown(PointerButton::Primary, 5, 5); }, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases leave a button down, which would otherwise count in the next case.
    Pointer::Reset();
    c.input();
    StepFrames(1, 0.02);
    EXPECT_EQ(Pointer::touchCount(), c.touches);
    EXPECT_EQ(Pointer::GetButtonUp(PointerButton::Primary), c.primaryUp);
  }
}

TEST_F(PointerFrameTest, APressIsNewOnlyInTheFrameAfterItAndTheLastPositionStays) {
  Pointer::QueueDown(PointerButton::Primary, 30, 40);
  StepFrames(1, 0.02);
  EXPECT_TRUE(Pointer::GetButtonDown(PointerButton::Primary));
  EXPECT_TRUE(Pointer::GetButton(PointerButton::Primary));
  // Nothing is queued for this frame, so the press is no longer new but the button is still held.
  StepFrames(1, 0.02);
  EXPECT_FALSE(Pointer::GetButtonDown(PointerButton::Primary));
  EXPECT_TRUE(Pointer::GetButton(PointerButton::Primary));
  EXPECT_EQ(Pointer::position(), engine::Vector2(30, 40));
  // The event system's queue is another reader: taking it leaves the frame's state alone.
  std::vector<engine::PointerEvent> taken;
  Pointer::QueueUp(PointerButton::Primary, 31, 41);
  Pointer::TakeQueued(taken);
  StepFrames(1, 0.02);
  EXPECT_TRUE(Pointer::GetButtonUp(PointerButton::Primary));
  EXPECT_EQ(Pointer::touchCount(), 1);
  // The lifted button still counted in the frame of its lift; one frame later it is gone.
  StepFrames(1, 0.02);
  EXPECT_EQ(Pointer::touchCount(), 0);
}

}  // namespace
