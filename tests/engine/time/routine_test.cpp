/*
 * Checks coroutines that a behaviour starts and the scene then resumes from frame to frame. Small
 * routines record frame numbers or set a flag, and FrameLife counts whether a coroutine's frame
 * still exists. Tests start a routine, step some frames and check both what ran and what was
 * freed. They cover the kinds of wait, the events that stop a routine, exceptions and routines
 * that don't start.
 */
#include "engine/time/routine.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <vector>

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineId;
using engine::Scene;
using engine::Time;
using testing::ElementsAre;

class Runner : public engine::Cloneable<Runner, engine::Behaviour> {};

// Counts itself alive while a coroutine frame that holds it exists.
class FrameLife {
 public:
  explicit FrameLife(int* alive) : alive_(alive) { ++*alive_; }
  // A copy would lower the count a second time when destroyed.
  FrameLife(const FrameLife&) = delete;
  ~FrameLife() { --*alive_; }

 private:
  int* alive_;
};

// The parameters are pointers kept in the coroutine frame, so their targets must outlive the
// routine. The loop has no exit; it ends when the frame is destroyed, which also destroys life.
Routine RecordFrames(std::vector<int>* frames, int* alive) {
  FrameLife life(alive);
  for (;;) {
    frames->push_back(Time::frameCount());
    co_await NextFrame{};
  }
}

Routine WaitThenFlag(double seconds, bool realtime, bool* done) {
  if (realtime) {
    co_await engine::WaitForSecondsRealtime{seconds};
  } else {
    co_await engine::WaitForSeconds{seconds};
  }
  *done = true;
}

class RoutineTest : public EngineTest {
 protected:
  RoutineTest() { runner = GameObject::Create("runner")->AddComponent<Runner>(); }

  Runner* runner;
  std::vector<int> frames;
  int alive = 0;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
  int startFrame = Time::frameCount();

  RoutineId id = runner->StartRoutine(RecordFrames(&frames, &alive));
  // Checked before any frame is stepped: StartRoutine itself ran the body up to the first
  // co_await.
  EXPECT_THAT(frames, ElementsAre(startFrame));
  StepFrames(2, 0.1);

  EXPECT_TRUE(id);
  EXPECT_TRUE(Scene::Active().routines().IsRunning(id));
  EXPECT_THAT(frames, ElementsAre(startFrame, startFrame + 1, startFrame + 2));
}

TEST_F(RoutineTest, AFinishedRoutineFreesItsFrame) {
  bool done = false;
  RoutineId id = runner->StartRoutine(WaitThenFlag(0, false, &done));
  // A wait of 0 still suspends, so the flag can't be set inside StartRoutine.
  EXPECT_FALSE(done) << "even a zero wait lasts until the next frame";

  StepFrames(1, 0.1);

  EXPECT_TRUE(done);
  EXPECT_FALSE(Scene::Active().routines().IsRunning(id));
  EXPECT_EQ(Scene::Active().routines().runningCount(), 0u);
}

struct WaitCase {
  const char* name;
  bool realtime;
  int expectedDoneAfterFrame;
};

class WaitTest : public RoutineTest, public testing::WithParamInterface<WaitCase> {};

// Both waits last 1 second. In real time four frames of 0.25 reach it in frame 4; in scaled time
// the sum is still 0.5 there and reaches 1.0 in frame 5.
TEST_P(WaitTest, WaitsInItsOwnTime) {
  bool done = false;
  runner->StartRoutine(WaitThenFlag(1.0, GetParam().realtime, &done));

  // Quarter-second frames; the scaled time passes as 0.25, 0.5, 0.5, 0.5, 1.0.
  const float scales[] = {1, 1, 0, 0, 2, 1};
  int doneAfter = 0;
  // Stops at the first frame that finds the flag set. With six frames as the limit, a wait that
  // doesn't end leaves doneAfter at 0 and fails the check.
  for (int frame = 1; frame <= 6 && !doneAfter; ++frame) {
    // Set before the step, since a new scale counts from the next frame.
    Time::SetTimeScale(scales[frame - 1]);
    StepFrames(1, 0.25);
    if (done) doneAfter = frame;
  }

  EXPECT_EQ(doneAfter, GetParam().expectedDoneAfterFrame);
}

const WaitCase kWaits[] = {
    {"ScaledTime", false, 5},
    {"UnscaledTime", true, 4},
};

INSTANTIATE_TEST_SUITE_P(Kinds, WaitTest, testing::ValuesIn(kWaits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, WaitUntilResumesInTheFirstFrameItsConditionHolds) {
  bool ready = false;
  bool resumed = false;
  // The lambda takes pointers as parameters and captures nothing. Captures would live in the
  // closure, a temporary that is gone after this statement, while parameters are copied into the
  // coroutine frame.
  runner->StartRoutine([](bool* ready, bool* resumed) -> Routine {
    co_await engine::WaitUntil{[ready] { return *ready; }};
    *resumed = true;
  }(&ready, &resumed));

  StepFrames(2, 0.1);
  EXPECT_FALSE(resumed);
  // Setting the flag resumes nothing by itself; the condition is tested again when the next frame
  // runs.
  ready = true;
  StepFrames(1, 0.1);
  EXPECT_TRUE(resumed);
}

// An action on a running routine or its owner, and whether the routine should survive it. The
// plain function pointer accepts only lambdas without captures, so the action gets what it needs
// as arguments.
struct StopCase {
  const char* name;
  void (*act)(Runner& runner, RoutineId id);
  bool keepsRunning;
};

class StopTest : public EngineTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, StopsWhenItsOwnerGoesAway) {
  GameObject* parent = GameObject::Create("parent");
  // Placed under a parent so that one case can deactivate an ancestor instead of the object
  // itself.
  Runner* runner = GameObject::Create("child", &parent->transform())->AddComponent<Runner>();
  std::vector<int> frames;
  int alive = 0;
  RoutineId id = runner->StartRoutine(RecordFrames(&frames, &alive));
  StepFrames(1, 0.1);

  GetParam().act(*runner, id);
  // Gives a deferred destroy the frame it needs to take effect. The step count is read only after
  // it, so the two frames that follow must add 2 steps or none.
  StepFrames(1, 0.1);
  std::size_t stepsAfterAct = frames.size();
  StepFrames(2, 0.1);

  if (GetParam().keepsRunning) {
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(frames.size(), stepsAfterAct + 2);
    // The frame still points at this test's locals: end it while they exist.
    Scene::Active().Clear();
    EXPECT_EQ(alive, 0);
  } else {
    EXPECT_EQ(alive, 0) << "the coroutine frame is destroyed";
    EXPECT_EQ(frames.size(), stepsAfterAct);
    EXPECT_FALSE(Scene::Active().routines().IsRunning(id));
  }
}

// Stopping follows the object's active state and the behaviour's existence, not its enabled flag:
// a disabled behaviour keeps its routines.
const StopCase kStops[] = {
    {"DeferredDestroyOfItsObject", [](Runner& r, RoutineId) { engine::Destroy(&r.gameObject()); },
     false},
    {"ImmediateDestroyOfTheBehaviour", [](Runner& r, RoutineId) { engine::DestroyImmediate(&r); },
     false},
    {"DeactivatingItsObject", [](Runner& r, RoutineId) { r.gameObject().SetActive(false); }, false},
    {"DeactivatingAnAncestor",
     [](Runner& r, RoutineId) { r.transform().parent()->gameObject().SetActive(false); }, false},
    {"StopRoutine", [](Runner& r, RoutineId id) { r.StopRoutine(id); }, false},
    {"StopAllRoutines", [](Runner& r, RoutineId) { r.StopAllRoutines(); }, false},
    {"DisablingTheBehaviourKeepsItRunning", [](Runner& r, RoutineId) { r.SetEnabled(false); },
     true},
    {"ReactivatingDoesNotRestartIt",
     [](Runner& r, RoutineId) {
       // Deactivating ends the routine for good, so activating the object again finds nothing to
       // resume.
       r.gameObject().SetActive(false);
       r.gameObject().SetActive(true);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Causes, StopTest, testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnOwner) {
  bool reachedAfter = false;
  runner->StartRoutine([](Runner* owner, int* alive, bool* reachedAfter) -> Routine {
    FrameLife life(alive);
    co_await NextFrame{};
    // The routine is executing while its owner goes away, so its frame has to last until the next
    // co_await suspends it. After this call owner dangles and must not be used.
    engine::DestroyImmediate(&owner->gameObject());
    co_await NextFrame{};
    *reachedAfter = true;
  }(runner, &alive, &reachedAfter));

  // The first frame does the destroying; the other two would show a routine that is wrongly
  // resumed.
  StepFrames(3, 0.1);

  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(reachedAfter);
  EXPECT_EQ(Scene::Active().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
  LogCapture log;
  RoutineId id = runner->StartRoutine([](int* alive) -> Routine {
    FrameLife life(alive);
    co_await NextFrame{};
    // Leaving the body by exception destroys life, so the count returns to 0, and the message goes
    // to the log instead of reaching StepFrames.
    throw std::runtime_error("routine broke");
  }(&alive));

  StepFrames(2, 0.1);

  EXPECT_TRUE(log.Contains("routine broke"));
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(Scene::Active().routines().IsRunning(id));
}

TEST_F(RoutineTest, AnInactiveObjectRefusesToStartOne) {
  LogCapture log;
  runner->gameObject().SetActive(false);

  RoutineId id = runner->StartRoutine(RecordFrames(&frames, &alive));

  // A refused start returns an id that tests false and logs one assert. The empty list shows that
  // the body didn't run even to its first wait.
  EXPECT_FALSE(id);
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(log.conditions(engine::LogType::Assert).size(), 1u);
}

TEST_F(RoutineTest, AnUnstartedRoutineFreesItsFrame) {
  { Routine unstarted = RecordFrames(&frames, &alive); }
  // The body begins only when the routine is started, so dropping it first records no frame and
  // constructs no FrameLife.
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(alive, 0);
}

}  // namespace
