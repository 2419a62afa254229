/*
 * Checks hooks that are registered for the whole process and run by a frame loop in the phase they
 * were added for. The fixture's Add and Record register hooks and remember their ids, and
 * StepFrames makes the loop run them. Most hooks append a name to order, which the tests then
 * compare with the expected sequence.
 */
#include "engine/time/frame_hooks.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::FrameHooks;
using engine::FramePhase;
using engine::HookId;
using testing::ElementsAre;

// The hooks are process-wide: each test removes what it added.
class FrameHooksTest : public EngineTest {
 protected:
  void TearDown() override {
    // Hooks go before the base teardown because their closures refer to this fixture and to locals
    // of the finished test. An id the test already removed is simply ignored.
    for (HookId id : added_) FrameHooks::Remove(id);
    EngineTest::TearDown();
  }

  HookId Add(FramePhase phase, std::function<void()> hook) {
    HookId id = FrameHooks::Add(phase, std::move(hook));
    added_.push_back(id);
    return id;
  }
  HookId Record(FramePhase phase, std::string name) {
    return Add(phase, [this, name] { order.push_back(name); });
  }

  std::vector<std::string> order;

 private:
  std::vector<HookId> added_;
};

TEST_F(FrameHooksTest, RunInTheirPhaseRightAfterTheLoopsOwnHooks) {
  // Registered out of order on purpose: Render before Network, and the process hook before the
  // loop's own Network hook. Phase and kind decide the sequence, not the time of adding.
  Record(FramePhase::Render, "process Render");
  Record(FramePhase::Network, "process Network");
  loop.AddHook(FramePhase::Network, [this] { order.push_back("loop Network"); });
  loop.AddHook(FramePhase::Tweens, [this] { order.push_back("loop Tweens"); });

  StepFrames(1, 0.1);

  EXPECT_THAT(order,
              ElementsAre("loop Network", "process Network", "loop Tweens", "process Render"));
}

TEST_F(FrameHooksTest, HooksAddedOrRemovedDuringTheirPhaseWaitForTheNextFrame) {
  // Captured by reference below, since its id is known only after the first hook has been added.
  HookId second;
  bool addedOne = false;
  Add(FramePhase::Network, [&] {
    order.push_back("first");
    FrameHooks::Remove(second);
    // The exchange lets only the first frame add a hook. That frame yields just "first", because
    // second is removed before its turn; the next frame yields "first" and "added".
    if (!std::exchange(addedOne, true)) Record(FramePhase::Network, "added");
  });
  second = Record(FramePhase::Network, "second");

  StepFrames(2, 0.1);

  EXPECT_THAT(order, ElementsAre("first", "first", "added"));
}

TEST_F(FrameHooksTest, ARemovedHookNoLongerRunsAndUnknownIdsAreIgnored) {
  HookId once = Record(FramePhase::Gui, "gui");
  StepFrames(1, 0.1);

  FrameHooks::Remove(once);
  FrameHooks::Remove(once);
  FrameHooks::Remove(HookId{});
  StepFrames(1, 0.1);

  EXPECT_THAT(order, ElementsAre("gui"));
}

TEST_F(FrameHooksTest, AFailingHookIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  // Added first, so its exception is thrown before the other hook of the same phase has run.
  Add(FramePhase::Network, [] { throw std::runtime_error("socket gone"); });
  Record(FramePhase::Network, "after");

  StepFrames(1, 0.1);

  EXPECT_THAT(order, ElementsAre("after"));
  EXPECT_TRUE(log.Contains("socket gone"));
}

}  // namespace
