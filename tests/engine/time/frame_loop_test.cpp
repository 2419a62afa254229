/*
 * Checks the frame loop: the order of work within a frame, its hooks, quitting, and the time
 * values and pacing it produces. Hooks and the PhaseProbe behaviour write to one shared journal,
 * which FrameLoopTest clears before each test. The time and pacing tests build their own loop on a
 * clock they control, so delays can be compared without real waiting. Time's values outlive a
 * loop, so those tests reset them at the end.
 */
#include "engine/time/frame_loop.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_idle.h"
#include "engine/time/time.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::FramePhase;
using engine::GameObject;
using engine::Routine;
using engine::Time;
using testing::DoubleEq;
using testing::ElementsAre;
using testing::FloatEq;

// The function's static vector lives as long as the process, so entries stay until someone clears
// them.
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}

// Journals every per-frame hook of a behaviour and a routine it runs.
class PhaseProbe : public engine::Cloneable<PhaseProbe, engine::Behaviour> {
 protected:
  void Start() override {
    Order().push_back("Start");
    // The routine runs at once up to its first wait and so writes nothing in the frame of Start;
    // its first entry comes one frame later.
    StartRoutine(Tick());
  }
  void Update() override { Order().push_back("Update"); }
  void LateUpdate() override { Order().push_back("LateUpdate"); }
  void OnGUI() override { Order().push_back("OnGUI"); }
  void OnDestroy() override { Order().push_back("OnDestroy"); }
  void OnApplicationQuit() override { Order().push_back("OnApplicationQuit"); }

 private:
  Routine Tick() {
    // Has no exit of its own: the routine ends when its owner is destroyed or deactivated.
    for (;;) {
      co_await engine::NextFrame{};
      Order().push_back("routine");
    }
  }
};

class FrameLoopTest : public EngineTest {
 protected:
  FrameLoopTest() { Order().clear(); }

  void AddRecordingHook(FramePhase phase, std::string name) {
    // The name is captured by value because the hook outlives this call.
    loop.AddHook(phase, [name] { Order().push_back(name); });
  }
};

TEST_F(FrameLoopTest, StepRunsThePhasesInTheirDocumentedOrder) {
  // Hooks are added in the reverse of the expected order, so the order of adding can't produce the
  // right result by chance.
  AddRecordingHook(FramePhase::Gui, "Gui");
  AddRecordingHook(FramePhase::Render, "Render");
  AddRecordingHook(FramePhase::Tweens, "Tweens");
  AddRecordingHook(FramePhase::Network, "Network");
  loop.AddHook(FramePhase::HostMessages, [] {
    // The suffix shows that a queued key is already visible to Input when this phase's hooks run.
    Order().push_back(engine::Input::GetKeyDown(engine::KeyCode::Escape) ? "HostMessages+key"
                                                                         : "HostMessages");
  });
  GameObject* probe = GameObject::Create("probe");
  probe->AddComponent<PhaseProbe>();
  StepFrames(1, 0.1);
  // Drops the first frame, which contains Start, so that only an ordinary frame is compared.
  Order().clear();

  engine::Input::QueueKeyDown(engine::KeyCode::Escape);
  // A deferred destroy leaves the probe its Update, routine step and LateUpdate in this frame.
  // OnDestroy follows before Render, which is why no OnGUI entry appears.
  engine::Destroy(probe);
  StepFrames(1, 0.1);

  EXPECT_THAT(Order(), ElementsAre("HostMessages+key", "Network", "Update", "routine", "Tweens",
                                   "LateUpdate", "OnDestroy", "Render", "Gui"));
}

TEST_F(FrameLoopTest, StartsComeBeforeTheFirstUpdates) {
  GameObject::Create("probe")->AddComponent<PhaseProbe>();
  StepFrames(1, 0.1);
  EXPECT_THAT(Order(), ElementsAre("Start", "Update", "LateUpdate", "OnGUI"));
}

TEST_F(FrameLoopTest, BehaviourEnabledByAnEarlyPhaseIsFirstUpdatedNextFrame) {
  GameObject* target = GameObject::Create("target");
  loop.AddHook(FramePhase::HostMessages, [target] {
    // Adds the component in the first frame only; without the test for it, the second frame would
    // add another probe.
    if (!target->GetComponent<PhaseProbe>()) target->AddComponent<PhaseProbe>();
  });

  StepFrames(1, 0.1);
  // The component existed before this frame's updates, yet neither Start nor Update ran.
  EXPECT_TRUE(Order().empty());
  StepFrames(1, 0.1);
  EXPECT_THAT(Order(), ElementsAre("Start", "Update", "LateUpdate", "OnGUI"));
}

TEST_F(FrameLoopTest, HooksAddedOrRemovedDuringTheirPhaseWaitForTheNextFrame) {
  engine::HookId second;
  engine::HookId added;
  loop.AddHook(FramePhase::Tweens, [&] {
    Order().push_back("first");
    loop.RemoveHook(second);
    // The id is false until the hook is added, so this happens once. Frame 1 gives "first" alone,
    // as second is removed before its turn, and frame 2 gives "first" and "added".
    if (!added) added = loop.AddHook(FramePhase::Tweens, [] { Order().push_back("added"); });
  });
  second = loop.AddHook(FramePhase::Tweens, [] { Order().push_back("second"); });

  StepFrames(2, 0.1);

  EXPECT_THAT(Order(), ElementsAre("first", "first", "added"));
}

TEST_F(FrameLoopTest, AHookCanRemoveItself) {
  engine::HookId self;
  // Captures self by reference, because AddHook returns the id only after the closure has been
  // built.
  self = loop.AddHook(FramePhase::Render, [&] {
    Order().push_back("once");
    loop.RemoveHook(self);
  });
  StepFrames(3, 0.1);
  EXPECT_THAT(Order(), ElementsAre("once"));
}

TEST_F(FrameLoopTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  // Throws in an earlier phase than Render, so the failure must not end the frame.
  loop.AddHook(FramePhase::Network, [] { throw std::runtime_error("network down"); });
  AddRecordingHook(FramePhase::Render, "Render");

  StepFrames(1, 0.1);

  EXPECT_THAT(Order(), ElementsAre("Render"));
  EXPECT_TRUE(log.Contains("network down"));
}

TEST_F(FrameLoopTest, RunStopsOnceAQuitIsRequested) {
  int frames = 0;
  loop.AddHook(FramePhase::Gui, [&] {
    // The request comes in the third frame, so Run has to stop well short of the 10 frames it was
    // given.
    if (++frames == 3) loop.RequestQuit();
  });

  loop.Run(10);

  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(loop.quitRequested());
}

TEST_F(FrameLoopTest, QuitTellsActiveBehavioursOnly) {
  GameObject::Create("active")->AddComponent<PhaseProbe>();
  GameObject* inactive = GameObject::Create("inactive");
  inactive->AddComponent<PhaseProbe>();
  inactive->SetActive(false);
  Order().clear();

  // No frame has run, so the active probe gets OnApplicationQuit although its Start hasn't been
  // called.
  loop.Quit();

  EXPECT_THAT(Order(), ElementsAre("OnApplicationQuit"));
}

// Time values, fed by a loop of the test's own, whose first frame is its first Step.
class TimeTest : public testing::Test {
 protected:
  void TearDown() override { Time::Reset(); }

  void Frame(double dt) {
    // The clock moves first, since Step takes its delta from the time passed since the previous
    // Step.
    clock.Advance(dt);
    loop.Step();
  }

  // Declared before the loop, which is constructed with it and destroyed before it.
  engine::ManualClock clock;
  engine::FrameLoop loop{clock};
};

TEST_F(TimeTest, FirstFrameHasNoDelta) {
  // The 5 seconds before the first frame count as real time but give no delta, so game time still
  // starts at 0.
  clock.Advance(5);
  loop.Step();

  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_EQ(Time::deltaTime(), 0);
  EXPECT_EQ(Time::time(), 0);
  EXPECT_THAT(Time::realtimeSinceStartup(), FloatEq(5));
}

TEST_F(TimeTest, TimeScaleScalesDeltaAndTimeButNotTheUnscaledValues) {
  loop.Step();
  Frame(0.1);
  Time::SetTimeScale(0.5f);
  EXPECT_THAT(Time::deltaTime(), FloatEq(0.1f)) << "a new scale takes effect next frame";
  // 0.2 s at half speed gives a delta of 0.1. Scaled time is then 0.1 + 0.1 = 0.2 and unscaled
  // time 0.1 + 0.2 = 0.3.
  Frame(0.2);

  EXPECT_THAT(Time::deltaTime(), FloatEq(0.1f));
  EXPECT_THAT(Time::unscaledDeltaTime(), FloatEq(0.2f));
  EXPECT_THAT(Time::time(), FloatEq(0.2f));
  EXPECT_THAT(Time::unscaledTime(), FloatEq(0.3f));
  EXPECT_EQ(Time::frameCount(), 3);

  Time::SetTimeScale(0);
  // At scale 0 a full second passes: scaled time stays at 0.2 while unscaled time goes from 0.3 to
  // 1.3.
  Frame(1);
  EXPECT_EQ(Time::deltaTime(), 0);
  EXPECT_THAT(Time::time(), FloatEq(0.2f));
  EXPECT_THAT(Time::unscaledTime(), FloatEq(1.3f));
}

TEST_F(TimeTest, NegativeTimeScaleCountsAsZeroAndResetRestoresDefaults) {
  Time::SetTimeScale(-2);
  EXPECT_EQ(Time::timeScale(), 0);
  Time::SetTargetFrameRate(30);
  loop.Step();

  Time::Reset();

  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(Time::targetFrameRate(), -1);
  EXPECT_EQ(Time::frameCount(), 0);
}

// A clock that jumps to the requested time instead of sleeping.
class JumpingClock : public engine::Clock {
 public:
  double Now() const override { return now; }
  // The max keeps the clock from going back when the requested time has already passed.
  void SleepUntil(double seconds) override { now = std::max(now, seconds); }
  double now = 0;
};

TEST(FramePacingTest, RunStartsFramesOneFrameTimeApart) {
  JumpingClock clock;
  engine::FrameLoop loop(clock);
  std::vector<float> deltas;
  loop.AddHook(FramePhase::Gui, [&] { deltas.push_back(Time::unscaledDeltaTime()); });
  // 20 frames a second make 0.05 s per frame; the first delta is 0 because no frame came before
  // it.
  Time::SetTargetFrameRate(20);

  loop.Run(3);

  EXPECT_THAT(deltas, ElementsAre(0, FloatEq(0.05f), FloatEq(0.05f)));
  Time::Reset();
}

// A clock whose time passes by itself, moved here by whoever waits.
class PassingClock : public JumpingClock {
 public:
  // Makes the loop offer its spare time to the idle waiter.
  bool passesByItself() const override { return true; }
};

// The waiter handles two pieces of news 10 ms apart, then waits out the frame.
TEST(FramePacingTest, TheIdleWaiterFillsTheTimeBetweenFramesOnAClockThatPasses) {
  PassingClock clock;
  engine::FrameLoop loop(clock);
  std::vector<double> offered;
  engine::FrameIdle::SetWaiter([&](double seconds) {
    offered.push_back(seconds);
    // The call has already been counted, so the first two use 0.01 s each and the third uses what
    // is left. The offers are therefore 0.05, 0.04 and 0.03, and the clock ends at 0.05.
    clock.now += offered.size() < 3 ? 0.01 : seconds;
  });
  Time::SetTargetFrameRate(20);

  loop.Run(2);

  EXPECT_THAT(offered, ElementsAre(DoubleEq(0.05), DoubleEq(0.04), DoubleEq(0.03)));
  EXPECT_DOUBLE_EQ(clock.now, 0.05);
  // The waiter is shared by the process and refers to locals of this test, so it must be gone
  // before they are.
  engine::FrameIdle::SetWaiter(nullptr);
  Time::Reset();
}

TEST(FramePacingTest, AManualClockNeverCallsTheIdleWaiter) {
  engine::ManualClock clock;
  engine::FrameLoop loop(clock);
  int waits = 0;
  engine::FrameIdle::SetWaiter([&](double) { ++waits; });
  // A target rate gives the loop spare time between frames, so the count of 0 comes from the kind
  // of clock.
  Time::SetTargetFrameRate(20);

  loop.Run(3);

  EXPECT_EQ(waits, 0);
  engine::FrameIdle::SetWaiter(nullptr);
  Time::Reset();
}

}  // namespace
