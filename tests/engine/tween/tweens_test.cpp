/*
 * Exercises the global tween store: delayed calls and local x moves are started on a target,
 * advanced by stepping frames and cancelled by id, by target or all at once. Most checks read the
 * ran list, to which Record's callbacks add their names, so it shows both which calls ran and in
 * what order. A later group of tests changes the store from inside a callback while an update is
 * walking it. The last ones look at its capacity and at nested updates.
 */
#include "engine/tween/tweens.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "support/log_capture.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::TimeMode;
using engine::TweenId;
using engine::Tweens;
using testing::ElementsAre;
using testing::IsEmpty;

class TweensTest : public TweenTest {
 protected:
  // A call on target that records its name when it runs.
  TweenId Record(const engine::Object& target, double seconds, std::string name,
                 TimeMode mode = TimeMode::Scaled) {
    // The callback owns its name but reaches ran through this, so it may only run while the
    // fixture exists. The id is returned for tests that cancel or query a single call.
    return Tweens::DelayedCall(target, seconds, mode,
                               [this, name = std::move(name)] { ran.push_back(name); });
  }

  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  std::vector<std::string> ran;
};

// ---- delayed calls ------------------------------------------------------------------------------

TEST_F(TweensTest, CallRunsOnceInTheFirstFrameAtOrAfterItsTime) {
  // Due at 0.3, between the frames at 0.25 and 0.5, so it has to wait for the second one.
  Record(*a, 0.3, "call");
  StepFrames(1, 0.25);
  EXPECT_THAT(ran, IsEmpty());
  StepFrames(1, 0.25);
  EXPECT_THAT(ran, ElementsAre("call"));
  StepFrames(4, 0.25);
  EXPECT_THAT(ran, ElementsAre("call"));
}

TEST_F(TweensTest, CallWithoutDelayRunsAtTheNextUpdate) {
  Record(*a, 0, "call");
  EXPECT_THAT(ran, IsEmpty());
  StepFrames(1, 0.125);
  EXPECT_THAT(ran, ElementsAre("call"));
}

TEST_F(TweensTest, CallsDueInOneUpdateRunInStartOrder) {
  Record(*a, 0.5, "late start");
  // Due earlier than the call before it, yet expected second: within one update the order of
  // starting counts, not the due time.
  Record(*b, 0.25, "early start");
  Record(*a, 0.5, "third");
  StepFrames(1, 0.5);
  EXPECT_THAT(ran, ElementsAre("late start", "early start", "third"));
}

TEST_F(TweensTest, ZeroTimeScaleHoldsScaledCallsOnly) {
  Record(*a, 0.5, "scaled", TimeMode::Scaled);
  Record(*a, 0.5, "unscaled", TimeMode::Unscaled);
  engine::Time::SetTimeScale(0);
  // Three frames make 0.375 s and the fourth reaches 0.5, which releases the unscaled call only.
  StepFrames(3, 0.125);
  EXPECT_THAT(ran, IsEmpty());
  StepFrames(1, 0.125);
  EXPECT_THAT(ran, ElementsAre("unscaled"));
  StepFrames(8, 0.125);
  EXPECT_THAT(ran, ElementsAre("unscaled"));

  engine::Time::SetTimeScale(1);
  // The scaled call needs its full 0.5 s from here, four frames, so the frames spent at scale 0
  // must have counted for nothing.
  StepFrames(3, 0.125);
  EXPECT_THAT(ran, ElementsAre("unscaled"));
  StepFrames(1, 0.125);
  EXPECT_THAT(ran, ElementsAre("unscaled", "scaled"));
}

TEST_F(TweensTest, HalfTimeScaleDoublesAScaledDelay) {
  engine::Time::SetTimeScale(0.5f);
  Record(*a, 0.5, "scaled");
  // Each frame of 0.125 s counts as 0.0625 at half scale, so it takes eight to reach 0.5.
  StepFrames(7, 0.125);
  EXPECT_THAT(ran, IsEmpty());
  StepFrames(1, 0.125);
  EXPECT_THAT(ran, ElementsAre("scaled"));
}

// ---- targets and cancelling ---------------------------------------------------------------------

TEST_F(TweensTest, DestroyedTargetsCallNeverRuns) {
  Record(*a, 0.25, "deferred");
  Record(*b, 0.25, "immediate");
  // One target is destroyed the deferred way and one at once; neither call may run, even though
  // the frames below cover twice the delay.
  engine::Destroy(a);
  engine::DestroyImmediate(b);
  StepFrames(4, 0.125);
  EXPECT_THAT(ran, IsEmpty());
  EXPECT_EQ(Tweens::runningCount(), 0u);
}

TEST_F(TweensTest, CallOnAComponentEndsWithTheComponent) {
  auto* child = GameObject::Create("child", &a->transform());
  // The target is the child's transform rather than an object, and it goes away only because the
  // parent is destroyed.
  Record(child->transform(), 0.25, "on transform");
  engine::DestroyImmediate(a);
  StepFrames(2, 0.25);
  EXPECT_THAT(ran, IsEmpty());
}

TEST_F(TweensTest, KillingByTargetLeavesOtherTargetsAlone) {
  Record(*a, 0.25, "a");
  Record(*b, 0.25, "b");
  Tweens::MoveLocalX(a->transform(), 0, 10, 0.5f, Ease::Linear);

  Tweens::KillDelayedCalls(*a);
  StepFrames(1, 0.25);
  EXPECT_THAT(ran, ElementsAre("b"));
  // Killing the delayed calls leaves the move on the same target running, so it is halfway here.
  // The Kill that follows ends the move as well and leaves x where it was.
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 5);

  Tweens::Kill(*a);
  StepFrames(1, 0.25);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 5);
  EXPECT_EQ(Tweens::runningCount(), 0u);
}

TEST_F(TweensTest, KillingTweensOfATargetKeepsItsCalls) {
  Record(*a, 0.25, "a");
  TweenId move = Tweens::MoveLocalX(a->transform(), 0, 10, 0.5f, Ease::Linear);
  Tweens::KillTweens(*a);
  EXPECT_FALSE(Tweens::IsRunning(move));
  StepFrames(1, 0.25);
  EXPECT_THAT(ran, ElementsAre("a"));
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);
}

TEST_F(TweensTest, KillingByIdCancelsThatOneOnly) {
  // Both calls share target and delay, so only the id can tell them apart. An id also stops
  // counting as running once its call has run.
  TweenId first = Record(*a, 0.25, "first");
  TweenId second = Record(*a, 0.25, "second");
  Tweens::Kill(first);
  EXPECT_FALSE(Tweens::IsRunning(first));
  EXPECT_TRUE(Tweens::IsRunning(second));
  StepFrames(1, 0.25);
  EXPECT_THAT(ran, ElementsAre("second"));
  EXPECT_FALSE(Tweens::IsRunning(second));
}

TEST_F(TweensTest, KillAllCancelsEverything) {
  Record(*a, 0.25, "a", TimeMode::Unscaled);
  Record(*b, 0.25, "b");
  bool moved = false;
  Tweens::MoveLocalX(b->transform(), 0, 10, 0.25f, Ease::Linear, [&] { moved = true; });
  Tweens::KillAll();
  EXPECT_EQ(Tweens::runningCount(), 0u);
  StepFrames(2, 0.25);
  EXPECT_THAT(ran, IsEmpty());
  EXPECT_FALSE(moved);
}

// ---- callbacks during the update ----------------------------------------------------------------

TEST_F(TweensTest, CallStartedByACallbackRunsFromTheNextUpdate) {
  Tweens::DelayedCall(*a, 0, TimeMode::Scaled, [&] {
    ran.push_back("outer");
    // Has no delay but must wait for the next update. If it ran in the same one, a call that
    // restarts itself this way would keep that update from ever ending.
    Record(*a, 0, "inner");
  });
  StepFrames(1, 0.125);
  EXPECT_THAT(ran, ElementsAre("outer"));
  StepFrames(1, 0.125);
  EXPECT_THAT(ran, ElementsAre("outer", "inner"));
}

TEST_F(TweensTest, CallKilledByAnEarlierCallbackOfTheSameUpdateDoesNotRun) {
  Tweens::DelayedCall(*a, 0.25, TimeMode::Scaled, [&] {
    ran.push_back("killer");
    // The victim is already due in this update, so having come due is not enough: each call must
    // still be alive when its turn comes. The bystander shows that the walk continues past the
    // killed entry.
    Tweens::Kill(*b);
  });
  Record(*b, 0.25, "victim");
  Record(*a, 0.25, "bystander");
  StepFrames(1, 0.25);
  EXPECT_THAT(ran, ElementsAre("killer", "bystander"));
}

TEST_F(TweensTest, KillAllFromACallbackKeepsWhatItStartsAfterwards) {
  Tweens::DelayedCall(*a, 0.25, TimeMode::Scaled, [&] {
    ran.push_back("first");
    // This also cancels the call being run. The callback goes on using its captures on the next
    // line, so its function must stay intact until it returns.
    Tweens::KillAll();
    Record(*a, 0, "started after the kill");
  });
  Record(*a, 0.25, "killed");
  StepFrames(2, 0.25);
  EXPECT_THAT(ran, ElementsAre("first", "started after the kill"));
}

TEST_F(TweensTest, CallbackThatDestroysTheTargetOfALaterCall) {
  Tweens::DelayedCall(*a, 0.25, TimeMode::Scaled, [&] { engine::DestroyImmediate(b); });
  Record(*b, 0.25, "on destroyed");
  StepFrames(1, 0.25);
  EXPECT_THAT(ran, IsEmpty());
}

TEST_F(TweensTest, CallbackStartingManyTweensDuringTheUpdate) {
  // Enough to grow the store while the update walks it.
  Tweens::DelayedCall(*a, 0, TimeMode::Scaled, [&] {
    // Far more than the 100 the fixture makes room for. The call started after this one must still
    // run, and with a duration of 1 s all 500 moves are still there to be counted.
    for (int i = 0; i < 500; ++i) Tweens::MoveLocalX(b->transform(), 0, 1, 1, Ease::Linear);
  });
  Record(*a, 0, "after the burst");
  StepFrames(1, 0.125);
  EXPECT_THAT(ran, ElementsAre("after the burst"));
  EXPECT_EQ(Tweens::runningCount(), 500u);
}

// ---- moving local x -----------------------------------------------------------------------------

TEST_F(TweensTest, MoveLocalXEasesFromTheStartValueAndCompletesOnce) {
  a->transform().SetLocalPosition({7, 3, 2});
  int completions = 0;
  Tweens::MoveLocalX(a->transform(), -375, 0, 0.5f, Ease::InQuad, [&] { ++completions; });
  // The start value is written by the call itself, before any frame, and replaces only x: 7
  // becomes -375 while 3 and 2 stay.
  EXPECT_EQ(a->transform().localPosition(), engine::Vector3(-375, 3, 2));

  StepFrames(1, 0.25);
  // InQuad at half time is 0.25, so x is -375 + 375 * 0.25 = -281.25.
  EXPECT_EQ(a->transform().localPosition(), engine::Vector3(-281.25f, 3, 2));
  EXPECT_EQ(completions, 0);
  StepFrames(1, 0.25);
  EXPECT_EQ(a->transform().localPosition(), engine::Vector3(0, 3, 2));
  EXPECT_EQ(completions, 1);
  StepFrames(3, 0.25);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, MoveOfADestroyedObjectIsDroppedWithoutCompleting) {
  bool completed = false;
  TweenId move =
      Tweens::MoveLocalX(a->transform(), 0, 10, 0.5f, Ease::Linear, [&] { completed = true; });
  engine::DestroyImmediate(a);
  // Asked before any frame is stepped, so a dead target must count as not running without waiting
  // for an update to drop it.
  EXPECT_FALSE(Tweens::IsRunning(move));
  StepFrames(4, 0.25);
  EXPECT_FALSE(completed);
}

// ---- capacity -----------------------------------------------------------------------------------

TEST_F(TweensTest, HundredRunningTweensFitTheRoomKeptByInit) {
  const std::size_t room = Tweens::capacity();
  ASSERT_GE(room, 100u);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) {
      Tweens::MoveLocalX(a->transform(), 0, 1, 0.5f, Ease::OutQuad);
      // The delays cycle through 0, 0.25 and 0.5 s. With the moves taking 0.5 s, three frames of
      // 0.25 s empty the store, and the next round has to reuse its room for the capacity to stay
      // the same.
      Record(*b, 0.25 * (i % 3), "call");
    }
    EXPECT_EQ(Tweens::runningCount(), 100u);
    StepFrames(3, 0.25);
    EXPECT_EQ(Tweens::runningCount(), 0u);
  }
  EXPECT_EQ(Tweens::capacity(), room);
}

TEST_F(TweensTest, UpdateFromACallbackIsRefused) {
  LogCapture log;
  int nested = 0;
  Tweens::DelayedCall(*a, 0, TimeMode::Scaled, [&] {
    ++nested;
    // The nested call must return after logging its assert. The outer update then carries on, so
    // the second call runs exactly once and nested stays at 1.
    Tweens::Update();
  });
  Record(*a, 0, "second");
  StepFrames(1, 0.125);
  EXPECT_EQ(nested, 1);
  EXPECT_THAT(ran, ElementsAre("second"));
  EXPECT_THAT(log.conditions(engine::LogType::Assert),
              ElementsAre("Tweens::Update called while tweens update"));
}

}  // namespace
