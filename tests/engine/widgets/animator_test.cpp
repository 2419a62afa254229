/*
 * Plays animator states by stepping frames of chosen lengths and checks the normalized time, the
 * events fired and the values that curves write to a child. Events call a probe component through
 * the action registry, and the probe notes the calls in one global list that the fixture clears.
 * AnimatorCurveTest adds a child with an image and plays single-curve clips on it. The remaining
 * tests read animators from JSON, instantiate them to see that events and curves act on the copy,
 * and compare the messages for faulty templates.
 */
#include "engine/widgets/animator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/prefab_reader.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/action_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/widgets/animation_prefab_readers.h"
#include "support/authored_faults.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::Animator;
using engine::AnimatorState;
using engine::GameObject;

// What the probes' actions did, as "<object name>:<argument>", across every probe.
std::vector<std::string> marks;

// The receiver of the animators' events, also in templates: "AnimationProbe.Mark" (a text) notes a
// call, "AnimationProbe.Play" (a state name) plays its object's animator,
// "AnimationProbe.DestroyNow" destroys its object at once.
class AnimationProbe : public engine::Cloneable<AnimationProbe, engine::Behaviour> {};

class AnimatorTest : public EngineTest {
 protected:
  // AnimatorCurveTest inherits this, so it runs again for that suite, and the registries have to
  // accept the same names a second time.
  static void SetUpTestSuite() {
    engine::ActionRegistry& actions = engine::ActionRegistry::Instance();
    actions.Register<AnimationProbe, std::string>(
        "AnimationProbe", "Mark", [](AnimationProbe& probe, const std::string& s) {
          marks.push_back(probe.gameObject().name() + ":" + s);
        });
    actions.Register<AnimationProbe, std::string>(
        "AnimationProbe", "Play", [](AnimationProbe& probe, const std::string& s) {
          probe.gameObject().GetComponent<Animator>()->Play(s);
        });
    // Lets an event remove the animator while that animator is still in its own update.
    actions.Register<AnimationProbe>("AnimationProbe", "DestroyNow", [](AnimationProbe& probe) {
      engine::DestroyImmediate(&probe.gameObject());
    });
    // Templates name the probe as a component type, which works once a factory is registered under
    // that name.
    engine::ComponentRegistry::Instance().RegisterComponent<AnimationProbe>(
        "AnimationProbe",
        [](engine::AuthoredFields&) { return std::make_unique<AnimationProbe>(); });
    engine::RegisterAnimationPrefabReaders();
  }

  AnimatorTest() {
    // The list is global and would otherwise carry marks over from the previous test.
    marks.clear();
    hero = GameObject::Create("Hero");
    // Events added by State look for the probe on this object.
    hero->AddComponent<AnimationProbe>();
    animator = hero->AddComponent<Animator>();
  }

  // A state whose events call the probe on the animator's object, in the order given.
  AnimatorState State(std::string name, float length, bool loop,
                      const std::vector<std::pair<float, std::string>>& events = {}) {
    AnimatorState state{std::move(name), length, loop, {}, {}};
    // The order is kept as given and not sorted, which lets a test hand over events out of time
    // order.
    for (const auto& [time, mark] : events) {
      engine::AnimationEvent event{time, {}};
      // Bound to the hero, so the mark reads "Hero:" whichever animator the state is added to; a
      // copy has to be rebound to show its own name.
      event.calls.Add(*hero, "AnimationProbe", "Mark", mark);
      state.events.push_back(std::move(event));
    }
    return state;
  }

  GameObject* hero = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlaysAStateByNameFromItsStart) {
  animator->AddState(State("walk", 1, false));
  animator->AddState(State("run", 2, false));
  // Adding states selects none of them: without a default state, nothing plays until Play is
  // called.
  EXPECT_EQ(animator->currentState(), nullptr);

  ASSERT_TRUE(animator->Play("walk"));
  StepFrames(2, 0.25);
  EXPECT_TRUE(animator->IsPlaying("walk"));
  // Two frames of 0.25 s in a state one second long make 0.5.
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);

  animator->Play("run");
  StepFrames(1, 0.5);
  EXPECT_TRUE(animator->IsPlaying("run"));
  // Normalized time is relative to the state's length: 0.5 s of 2 s is 0.25. The time already
  // spent in "walk" does not carry over.
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);
  // Playing the current state again starts it over instead of being ignored.
  animator->Play("run");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0);
}

TEST_F(AnimatorTest, AOneShotStateHoldsItsEndWhileALoopingOneCountsPasses) {
  animator->AddState(State("once", 1, false));
  animator->AddState(State("idle", 1, true));
  animator->Play("once");
  StepFrames(3, 0.5);
  // 1.5 s have passed in a one second state, and the time stays at 1.
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 1);

  animator->Play("idle");
  StepFrames(5, 0.5);
  // A looping state keeps counting: 2.5 s are two whole passes and a half, so the fraction alone
  // is the position in the clip.
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 2.5f);
}

TEST_F(AnimatorTest, EntersItsDefaultStateWhenFirstEnabled) {
  GameObject* intro = GameObject::Create("Intro");
  // Inactive before the animator is added, so adding it does not enable it and the default state
  // can be set first.
  intro->SetActive(false);
  auto* introAnimator = intro->AddComponent<Animator>();
  introAnimator->AddState(State("mapanim", 2, false));
  introAnimator->SetDefaultState("mapanim");
  // Naming the default state does not enter it; that waits for the object to become active.
  EXPECT_EQ(introAnimator->currentState(), nullptr);

  intro->SetActive(true);
  StepFrames(1, 0.5);
  EXPECT_TRUE(introAnimator->IsPlaying("mapanim"));
  // 0.5 s of 2 s, so the state began at 0 on activation.
  EXPECT_FLOAT_EQ(introAnimator->normalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndChangesNothing) {
  animator->AddState(State("walk", 1, false));
  animator->Play("walk");
  StepFrames(1, 0.25);
  // Captures from here on, after the valid Play, so the warning for "jump" is the one entry
  // expected.
  LogCapture log;

  EXPECT_FALSE(animator->Play("jump"));
  EXPECT_EQ(log.conditions(engine::LogType::Warning),
            std::vector<std::string>{"Animator on 'Hero': no state 'jump'"});
  StepFrames(1, 0.25);
  EXPECT_TRUE(animator->IsPlaying("walk"));
  // The failed call neither stopped nor restarted "walk": both frames of 0.25 s count.
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
}

// The state is 1 s long. Eleven frames of 0.25 s reach 2.75 and cross 0.5, 1.5 and 2.5, so three
// marks; four of 0.5 s reach 2 and meet the event at 0, 1 and 2, also three. One frame of 2 s
// passes 0.5 and 1.5, so it fires twice in a single update.
const struct {
  const char* name;
  bool loop;
  float eventTime;
  int frames;
  double dt;
  std::size_t fired;
} kCrossings[] = {
    {"AtZeroInTheFirstUpdate", false, 0, 1, 0.25, 1},
    {"NotYetReached", false, 0.5f, 1, 0.25, 0},
    {"MidwayOnceWhenCrossed", false, 0.5f, 4, 0.25, 1},
    {"ReachedExactly", false, 0.5f, 2, 0.25, 1},
    {"AtTheEndOfAOneShotOnce", false, 1, 8, 0.25, 1},
    {"MidwayInEveryPassOfALoop", true, 0.5f, 11, 0.25, 3},
    {"AtZeroAtEveryWrapOfALoop", true, 0, 4, 0.5, 3},
    {"TwiceInAFrameSpanningTwoPasses", true, 0.5f, 1, 2, 2},
};

TEST_F(AnimatorTest, EventsFireOncePerPassWhenTheirTimeIsCrossed) {
  for (const auto& c : kCrossings) {
    SCOPED_TRACE(c.name);
    marks.clear();
    // Each case adds another "walk" to the same animator, so the test relies on a new state taking
    // the place of the one with that name.
    animator->AddState(State("walk", 1, c.loop, {{c.eventTime, "step"}}));
    // Starts the time again at 0, which also makes the events due once more.
    animator->Play("walk");
    StepFrames(c.frames, c.dt);
    // The vector holds the mark repeated fired times; a count of 0 makes it empty.
    EXPECT_EQ(marks, std::vector<std::string>(c.fired, "Hero:step"));
  }
}

TEST_F(AnimatorTest, EventsOfOneUpdateFireInTimeOrder) {
  // The later event is listed first, so firing in list order would fail.
  animator->AddState(State("walk", 1, false, {{0.75f, "late"}, {0.25f, "early"}}));
  animator->Play("walk");
  // A single frame spans the whole state, which puts both events into one update.
  StepFrames(1, 1);
  EXPECT_EQ(marks, (std::vector<std::string>{"Hero:early", "Hero:late"}));
}

// Pairs a way to stop the animator with the call that undoes it, so that a case leaves the shared
// animator running for the next.
const struct {
  const char* name;
  std::function<void(Animator&)> stop;
  std::function<void(Animator&)> resume;
} kStandstills[] = {
    {"Disabled", [](Animator& a) { a.SetEnabled(false); }, [](Animator& a) { a.SetEnabled(true); }},
    {"Inactive", [](Animator& a) { a.gameObject().SetActive(false); },
     [](Animator& a) { a.gameObject().SetActive(true); }},
    {"TimeScaleZero", [](Animator&) { engine::Time::SetTimeScale(0); },
     [](Animator&) { engine::Time::SetTimeScale(1); }},
};

TEST_F(AnimatorTest, StandsStillWhileStoppedAndGoesOnWhereItWas) {
  animator->AddState(State("walk", 1, false, {{0.5f, "step"}}));
  for (const auto& c : kStandstills) {
    SCOPED_TRACE(c.name);
    marks.clear();
    animator->Play("walk");
    StepFrames(1, 0.25);

    c.stop(*animator);
    // One second would finish the state and fire its event if the time still ran.
    StepFrames(4, 0.25);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);
    EXPECT_TRUE(marks.empty());

    c.resume(*animator);
    StepFrames(1, 0.25);
    // Resuming goes on from 0.25 and reaches the event at 0.5 exactly. A restart would stand at
    // 0.25 with no mark, and time made up for would be at the end.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
    EXPECT_EQ(marks, std::vector<std::string>{"Hero:step"});
  }
}

TEST_F(AnimatorTest, AnEventThatPlaysAStateEndsThePassItFiredFrom) {
  AnimatorState first = State("first", 1, false, {{0.75f, "late"}});
  engine::AnimationEvent play{0.25f, {}};
  // The action takes a std::string, so the argument is made one explicitly instead of being passed
  // as a character pointer.
  play.calls.Add(*hero, "AnimationProbe", "Play", std::string("second"));
  first.events.push_back(std::move(play));
  animator->AddState(std::move(first));
  animator->AddState(State("second", 1, false));

  animator->Play("first");
  // The frame covers all of "first", so the event at 0.75 is due in the same update as the one at
  // 0.25 that switches states.
  StepFrames(1, 1);
  EXPECT_TRUE(marks.empty());
  EXPECT_TRUE(animator->IsPlaying("second"));
  // The 0.75 s left over in the frame are not handed on to "second", which begins at 0.
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0);
}

TEST_F(AnimatorTest, AnEventThatDestroysTheAnimatorEndsItsUpdate) {
  AnimatorState walk = State("walk", 1, false, {{0.75f, "late"}});
  engine::AnimationEvent destroy{0.25f, {}};
  destroy.calls.Add(*hero, "AnimationProbe", "DestroyNow");
  walk.events.push_back(std::move(destroy));
  animator->AddState(std::move(walk));
  // Goes null when the animator is destroyed. The raw pointer dangles after the frame below, so
  // the checks use this handle.
  engine::Ref<Animator> handle(animator);

  animator->Play("walk");
  StepFrames(1, 1);
  EXPECT_FALSE(handle);
  // The update must not go on to the event at 0.75 once its own animator is gone.
  EXPECT_TRUE(marks.empty());
}

TEST_F(AnimatorTest, ACopyCallsItsOwnObjectsAndStartsAfresh) {
  animator->AddState(State("walk", 1, false, {{0, "step"}}));
  animator->SetDefaultState("walk");
  animator->Play("walk");
  StepFrames(1, 0.5);
  // Drops the original's mark from time 0, so what follows can only come from later frames.
  marks.clear();

  GameObject* copy = engine::Instantiate(*hero);
  auto* copied = copy->GetComponent<Animator>();
  // The copy enters its default state on being instantiated, without a call to Play, and at 0
  // although the original is half way through.
  EXPECT_TRUE(copied->IsPlaying("walk"));
  EXPECT_FLOAT_EQ(copied->normalizedTime(), 0);
  StepFrames(1, 0.25);
  // The copy fires its own event at 0 and its call was moved to the copy's probe. The original
  // also advances in this frame but is already past that event.
  EXPECT_EQ(marks, std::vector<std::string>{"Hero(Clone):step"});
}

// ---- curves -------------------------------------------------------------------------------------

class AnimatorCurveTest : public AnimatorTest {
 protected:
  // The child hangs below the animated object. Its rect transform gives the curves an anchored
  // position to move, and its image is the graphic for alpha.
  AnimatorCurveTest() {
    child = GameObject::CreateWith<engine::RectTransform>("Cloud", &hero->transform());
    image = child->AddComponent<engine::Image>();
  }

  // A state "clip" of the given length playing one curve of the child.
  void PlayCurve(engine::AnimatedProperty property, std::vector<engine::Keyframe> keys,
                 float length = 1, bool loop = false) {
    AnimatorState state = State("clip", length, loop);
    // The curve refers to the child object itself; template curves instead start from a path that
    // the reader resolves.
    state.curves.push_back({child, property, std::move(keys)});
    animator->AddState(std::move(state));
    // Play also writes the values at time 0, so a caller sees the first key before any frame has
    // run.
    animator->Play("clip");
  }

  float X() const {
    return static_cast<engine::RectTransform&>(child->transform()).anchoredPosition().x;
  }

  GameObject* child = nullptr;
  engine::Image* image = nullptr;
};

// x from -375 to 0 over 0.5 s easing in (t squared), then on to 100 in a straight line by 1 s.
const std::vector<engine::Keyframe> kSlideIn{{0, -375}, {0.5f, 0, engine::Ease::InQuad}, {1, 100}};

// The ease on a key shapes the segment that leads to it. At 0.25 s the first segment is half done,
// 0.5 squared is 0.25, and x is -375 + 93.75 = -281.25. At 0.75 s the second is half done and
// linear, which gives 50.
const struct {
  const char* name;
  double elapsed;
  float x;
} kSlideSamples[] = {
    {"AtTheFirstKeyOnPlay", 0, -375}, {"HalfwayThroughTheEasedSegment", 0.25, -375 + 375 * 0.25f},
    {"AtTheSecondKey", 0.5, 0},       {"HalfwayThroughTheLinearSegment", 0.75, 50},
    {"AtTheLastKey", 1, 100},         {"PastTheEnd", 1.5, 100},
};

TEST_F(AnimatorCurveTest, MovesAChildAlongXThroughItsEasedKeys) {
  for (const auto& c : kSlideSamples) {
    SCOPED_TRACE(c.name);
    PlayCurve(engine::AnimatedProperty::X, kSlideIn);
    // The first case steps no frame, so it passes only if Play itself writes the first key.
    if (c.elapsed > 0) StepFrames(1, c.elapsed);
    EXPECT_NEAR(X(), c.x, 1e-3);
  }
}

TEST_F(AnimatorCurveTest, ALoopingClipWrapsItsCurves) {
  PlayCurve(engine::AnimatedProperty::X, {{0, 0}, {1, 100}}, 1, true);
  StepFrames(1, 1.25);
  // 1.25 s into a one second loop is 0.25 into its second pass; the next step reaches 2.5 s, which
  // is 0.5 into the third.
  EXPECT_NEAR(X(), 25, 1e-3);
  StepFrames(1, 1.25);
  EXPECT_NEAR(X(), 50, 1e-3);
}

TEST_F(AnimatorCurveTest, OnUnscaledTimeItMovesWhileTheTimeScaleIsZero) {
  animator->SetUnscaledTime(true);
  PlayCurve(engine::AnimatedProperty::X, {{0, 0}, {1, 100}});
  // Scaled time stands still from here, so the expected 50 after two frames of 0.25 s must come
  // from unscaled time.
  engine::Time::SetTimeScale(0);
  StepFrames(2, 0.25);
  EXPECT_NEAR(X(), 50, 1e-3);
}

TEST_F(AnimatorCurveTest, AFinishedOneShotClipLeavesItsTargetAlone) {
  PlayCurve(engine::AnimatedProperty::X, {{0, 0}, {1, 100}});
  StepFrames(1, 1);
  // Stands for other code moving the object after the clip has ended; an animator that went on
  // writing its last key would set x back to 100.
  static_cast<engine::RectTransform&>(child->transform()).SetAnchoredPosition({7, 0});
  StepFrames(1, 0.5);
  EXPECT_FLOAT_EQ(X(), 7);
}

TEST_F(AnimatorCurveTest, ADeadTargetIsSkipped) {
  PlayCurve(engine::AnimatedProperty::X, {{0, 0}, {1, 100}});
  // The fixture's child and image pointers dangle from here on, so the test looks at the animator
  // alone.
  engine::DestroyImmediate(child);
  StepFrames(1, 0.5);
  // The time still advances, so a curve without its target does not hold up the state.
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
}

TEST_F(AnimatorCurveTest, MovesEachProperty) {
  using P = engine::AnimatedProperty;
  // The values are linear between keys except for active, which holds the last key passed: at 0.75
  // between 0 and 1 it is still 0. From 0.5 upwards a value means active, so 0.49 switches the
  // object off and 0.5 switches it on.
  const struct {
    const char* name;
    P property;
    std::vector<engine::Keyframe> keys;
    double elapsed;
    // Returns a float for every property, with the active flag as 1 or 0, so that one comparison
    // serves the whole table.
    std::function<float(GameObject&)> read;
    float expected;
  } cases[] = {
      {"Y",
       P::Y,
       {{0, 0}, {1, 40}},
       0.5,
       [](GameObject& o) {
         return static_cast<engine::RectTransform&>(o.transform()).anchoredPosition().y;
       },
       20},
      {"ScaleSetsX",
       P::Scale,
       {{0, 1}, {1, 2}},
       0.5,
       [](GameObject& o) { return o.transform().localScale().x; },
       1.5f},
      {"ScaleSetsY",
       P::Scale,
       {{0, 1}, {1, 2}},
       0.5,
       [](GameObject& o) { return o.transform().localScale().y; },
       1.5f},
      {"ScaleXLeavesY",
       P::ScaleX,
       {{0, 3}},
       0.5,
       [](GameObject& o) { return o.transform().localScale().y; },
       1},
      {"ScaleYLeavesX",
       P::ScaleY,
       {{0, 3}},
       0.5,
       [](GameObject& o) { return o.transform().localScale().x; },
       1},
      {"RotationAboutZ",
       P::Rotation,
       {{0, 0}, {1, 90}},
       0.5,
       [](GameObject& o) { return o.transform().localRotation().eulerAngles().z; },
       45},
      {"AlphaOfTheGraphic",
       P::Alpha,
       {{0, 1}, {1, 0}},
       0.75,
       [](GameObject& o) { return o.GetComponent<engine::Image>()->color().a; },
       0.25f},
      {"ActiveBelowHalf",
       P::Active,
       {{0, 1}, {0.5f, 0.49f}},
       0.5,
       [](GameObject& o) { return o.activeSelf() ? 1.0f : 0.0f; },
       0},
      {"ActiveFromHalf",
       P::Active,
       {{0, 0}, {0.5f, 0.5f}},
       0.5,
       [](GameObject& o) { return o.activeSelf() ? 1.0f : 0.0f; },
       1},
      {"ActiveIsStepped",
       P::Active,
       {{0, 0}, {1, 1}},
       0.75,
       [](GameObject& o) { return o.activeSelf() ? 1.0f : 0.0f; },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The child is shared by the cases. Without this the x scale of 3 left by "ScaleXLeavesY"
    // would still be there when "ScaleYLeavesX" expects 1.
    child->transform().SetLocalScale(engine::Vector3::one());
    PlayCurve(c.property, c.keys);
    StepFrames(1, c.elapsed);
    EXPECT_NEAR(c.read(*child), c.expected, 1e-3);
  }
}

TEST_F(AnimatorCurveTest, AlphaGoesToTheCanvasGroupWhenThereIsOne) {
  auto* group = child->AddComponent<engine::CanvasGroup>();
  // A single key at time 0 is applied by Play, so no frame is needed before the checks.
  PlayCurve(engine::AnimatedProperty::Alpha, {{0, 0.5f}});
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
  // The group takes the alpha in place of the image; writing both would fade the image twice.
  EXPECT_FLOAT_EQ(image->color().a, 1);
}

// ---- template reader ----------------------------------------------------------------------------

std::unique_ptr<GameObject> Read(std::string_view json) {
  // The path passed along begins the expected fault messages, and its last part names a root that
  // has no name in the JSON.
  return engine::ReadPrefab({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()},
                            "Prefabs/UI/Intro");
}

TEST_F(AnimatorTest, ReadsStatesWithEventsBoundToTheirTargets) {
  // The events are written end first, and one names a child as its target while the other leaves
  // it out and means the animator's own object.
  std::unique_ptr<GameObject> prefab = Read(R"({
    "name": "Intro",
    "components": [
      {"type": "AnimationProbe"},
      {"type": "Animator", "defaultState": "mapanim",
       "states": [{"name": "mapanim", "length": 2,
                   "events": [{"time": 2, "component": "AnimationProbe", "action": "Mark",
                               "argument": "end"},
                              {"time": 1, "target": "Cloud", "component": "AnimationProbe",
                               "action": "Mark", "argument": "half"}]},
                  {"name": "idle", "length": 1, "loop": true}]}],
    "children": [{"name": "Cloud", "components": [{"type": "AnimationProbe"}]}]
  })");
  auto* read = prefab->GetComponent<Animator>();
  // Stops the test here on failure, because the lines below dereference the pointer.
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->states().size(), 2u);
  EXPECT_TRUE(read->FindState("idle")->loop);

  GameObject* intro = engine::Instantiate(*prefab);
  auto* playing = intro->GetComponent<Animator>();
  // Two seconds in all: "half" at 1 s falls into the second frame and "end" at 2 s into the last.
  StepFrames(4, 0.5);
  EXPECT_TRUE(playing->IsPlaying("mapanim"));
  // "(Clone)" shows that the call went to the copy's probe and not to the template's.
  EXPECT_EQ(marks, (std::vector<std::string>{"Cloud:half", "Intro(Clone):end"}));
}

TEST_F(AnimatorTest, AnInstantiatedClipMovesTheCopysOwnChild) {
  // The children have plain transforms here, so the x curve moves the local position instead of an
  // anchored one.
  std::unique_ptr<GameObject> prefab = Read(R"({
    "name": "Intro",
    "components": [
      {"type": "Animator", "defaultState": "mapanim",
       "states": [{"name": "mapanim", "length": 1,
                   "curves": [{"path": "Clouds/Left", "property": "x",
                               "keys": [{"time": 0, "value": -375},
                                        {"time": 0.5, "value": 0, "ease": "InQuad"}]}]}]}],
    "children": [{"name": "Clouds", "children": [{"name": "Left"}]}]
  })");
  GameObject* intro = engine::Instantiate(*prefab);
  engine::Transform* left = intro->transform().Find("Clouds/Left");
  // No frame has run yet: instantiating enters the default state, which writes the first key at
  // once.
  EXPECT_FLOAT_EQ(left->localPosition().x, -375);
  StepFrames(1, 0.25);
  // Half of the 0.5 s segment with InQuad gives a quarter of the way, -281.25.
  EXPECT_NEAR(left->localPosition().x, -375 + 375 * 0.25f, 1e-3);
  // The curve's target was moved over to the copy, so the template's child has not stirred.
  EXPECT_FLOAT_EQ(prefab->transform().Find("Clouds/Left")->localPosition().x, 0);
}

TEST_F(AnimatorTest, ACurvePathStartsAtTheAnimatorsOwnObject) {
  // Two objects are called "Left", one beside the animator's object and one below it, so a path
  // resolved from the root would move the wrong one.
  std::unique_ptr<GameObject> prefab = Read(R"({
    "name": "Map",
    "children": [{"name": "Yun",
                  "components": [{"type": "Animator", "defaultState": "idle",
                                  "states": [{"name": "idle", "length": 1, "curves": [
                                      {"path": "Left", "property": "x",
                                       "keys": [{"time": 0, "value": -20}]}]}]}],
                  "children": [{"name": "Left"}]},
                 {"name": "Left"}]
  })");
  GameObject* map = engine::Instantiate(*prefab);
  StepFrames(1, 0.1);
  EXPECT_FLOAT_EQ(map->transform().Find("Yun/Left")->localPosition().x, -20);
  EXPECT_FLOAT_EQ(map->transform().Find("Left")->localPosition().x, 0);
}

TEST_F(AnimatorTest, ReadsDefaults) {
  std::unique_ptr<GameObject> prefab = Read(R"({"components": [{"type": "Animator"}]})");
  auto* read = prefab->GetComponent<Animator>();
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->enabled());
  EXPECT_TRUE(read->states().empty());
  EXPECT_EQ(read->defaultState(), "");
  EXPECT_FALSE(read->unscaledTime());

  // Assigning destroys the first template, so read must not be used after this line.
  prefab = Read(R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
      "curves": [{"property": "x", "keys": [{"value": 5}]}]}]}]})");
  // A reference into the current template, valid while prefab holds it.
  const engine::AnimationCurve& curve = prefab->GetComponent<Animator>()->states()[0].curves[0];
  // Without a path, a curve acts on the animator's own object, here the root.
  EXPECT_EQ(curve.target.get(), prefab.get());
  ASSERT_EQ(curve.keys.size(), 1u);
  EXPECT_EQ(curve.keys[0].time, 0);
  EXPECT_EQ(curve.keys[0].ease, engine::Ease::Linear);
}

// The place in a message counts from 0, so keys/1/time is the second key. It can name a field the
// JSON leaves out: an event without a target is still reported at target. A state may lack a
// length unless it loops, which is why the path and alpha cases get as far as their own faults.
const struct {
  const char* name;
  std::string_view json;
  const char* message;
} kFaults[] = {
    {"MisspeltField", R"({"components": [{"type": "Animator", "stats": []}]})",
     "Prefabs/UI/Intro: /components/0/stats: unknown field 'stats'"},
    {"MisspeltEventField",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "events": [{"tme": 1, "component": "GameObject", "action": "SetActive",
                     "argument": false}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/events/0/tme: unknown field 'tme'"},
    {"UnknownDefaultState",
     R"({"components": [{"type": "Animator", "defaultState": "run",
         "states": [{"name": "walk"}]}]})",
     "Prefabs/UI/Intro: /components/0/defaultState: no state 'run'"},
    {"EventBeyondTheLength",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "events": [{"time": 1.5, "component": "AnimationProbe", "action": "Mark"}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/events/0/time: expected a time within the "
     "state's length"},
    {"UnknownAction",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "events": [{"component": "AnimationProbe", "action": "Explode"}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/events/0/action: no action AnimationProbe.Explode"},
    {"TargetWithoutTheComponent",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "events": [{"component": "AnimationProbe", "action": "Mark", "argument": "x"}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/events/0/target: 'Intro' has no AnimationProbe"},
    {"LoopWithoutLength",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "loop": true}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/loop: a looping state needs a length"},
    {"TwoStatesOfOneName",
     R"({"components": [{"type": "Animator", "states": [{"name": "a"}, {"name": "a"}]}]})",
     "Prefabs/UI/Intro: /components/0/states/1/name: a second state 'a'"},
    {"CurveWithoutProperty",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "curves": [{"keys": [{"value": 1}]}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/curves/0/property: a curve needs a property"},
    {"UnknownProperty",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "curves": [{"property": "z", "keys": [{"value": 1}]}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/curves/0/property: expected one of x, y, scale, "
     "scaleX, scaleY, rotation, alpha, active"},
    {"CurveWithoutKeys",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "curves": [{"property": "x", "keys": []}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/curves/0/keys: a curve needs at least one key"},
    {"KeyBeyondTheLength",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "curves": [{"property": "x", "keys": [{"time": 1.01, "value": 1}]}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/curves/0/keys/0/time: expected a time within "
     "the state's length"},
    {"KeysOutOfOrder",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "curves": [{"property": "x", "keys": [{"time": 0.5}, {"time": 0.25}]}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/curves/0/keys/1/time: keys must be in time order"},
    {"UnknownEase",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "curves": [{"property": "x", "keys": [{"time": 1, "ease": "Bouncy"}]}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/curves/0/keys/0/ease: no ease 'Bouncy'"},
    {"UnknownPath",
     R"({"name": "Intro", "components": [{"type": "Animator", "states": [{"name": "a",
         "curves": [{"path": "Sky", "property": "x", "keys": [{}]}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/curves/0/path: no object at 'Sky'"},
    {"AlphaWithoutGroupOrGraphic",
     R"({"name": "Intro", "components": [{"type": "Animator", "states": [{"name": "a",
         "curves": [{"property": "alpha", "keys": [{}]}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/curves/0/path: 'Intro' has no CanvasGroup or "
     "Graphic"},
    {"MisspeltKeyField",
     R"({"components": [{"type": "Animator", "states": [{"name": "a", "length": 1,
         "curves": [{"property": "x", "keys": [{"valeu": 1}]}]}]}]})",
     "Prefabs/UI/Intro: /components/0/states/0/curves/0/keys/0/valeu: unknown field 'valeu'"},
};

TEST_F(AnimatorTest, ReportsAuthoringFaultsWithTheirPlace) {
  // The objects read are dropped at once, since these cases are about the reported message.
  ExpectAuthoredFaults(kFaults, [&](const auto& json) { Read(json); });
}

}  // namespace
