/*
 * Plays tween sets on a panel object by stepping frames of chosen length and reads positions,
 * scales, alpha and completion counts in between. The Move and Group helpers build the data,
 * AddGroup hands it to the set, and nothing moves until Play. Stop, a second Play, destruction and
 * copying are then tried at known moments. Frame lengths are binary fractions such as 0.25, so the
 * times add up without rounding.
 */
#include "engine/tween/tween_set.h"

#include <gmock/gmock.h>

#include <vector>

#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/tween/alpha_target.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::TimeMode;
using engine::TweenGroup;
using engine::TweenItem;
using engine::TweenProperty;
using engine::TweenSet;
using engine::Vector3;

// Stands in for a UI graphic.
class FadingGraphic : public engine::Cloneable<FadingGraphic, engine::Component>,
                      public engine::AlphaTarget {
 public:
  // Keeps the last alpha written, so that a test can read what the tween delivered.
  void SetAlpha(float value) override { alpha = value; }
  float alpha = 1;
};

// Target and ease keep the defaults of TweenItem. A test that needs another target sets it on the
// returned item before grouping it.
TweenItem Move(Vector3 from, Vector3 to, float delay, float duration,
               TweenProperty property = TweenProperty::LocalPosition) {
  TweenItem item;
  item.property = property;
  item.from = from;
  item.to = to;
  item.delay = delay;
  item.duration = duration;
  return item;
}

TweenGroup Group(std::vector<TweenItem> items, float startDelay = 0, bool repeat = false) {
  return TweenGroup{repeat, startDelay, std::move(items)};
}

// ---- longest time -------------------------------------------------------------------------------

const struct {
  const char* name;
  std::vector<TweenGroup> groups;
  // The largest sum of start delay, item delay and duration over the groups that don't repeat. In
  // the fourth row that is 0.2 + max(0.1 + 0.3, 0 + 0.5) = 0.7, with the repeating 5 s ignored; in
  // the last it is max(2, 1.75 + 0.5) = 2.25.
  float longest;
} kLongestTimes[] = {
    {"no groups", {}, 0},
    {"a group without items", {Group({})}, 0},
    {"only a repeating group", {Group({Move({}, {}, 0, 5)}, 0, true)}, 0},
    {"start delay, item delays and a repeating group",
     {Group({Move({}, {}, 0.1f, 0.3f), Move({}, {}, 0, 0.5f)}, 0.2f),
      Group({Move({}, {}, 0, 5)}, 0, true)},
     0.7f},
    {"the start delay counts once per item", {Group({Move({}, {}, 0.5f, 0.25f)}, 1)}, 1.75f},
    {"the longest of several groups",
     {Group({Move({}, {}, 0, 2)}), Group({Move({}, {}, 0, 0.5f)}, 1.75f)},
     2.25f},
};

// The sets here belong to no object and are never played: the longest time follows from the groups
// alone.
TEST(TweenSetLongestTimeTest, CountsNonRepeatingItemsOnly) {
  for (const auto& data : kLongestTimes) {
    TweenSet set;
    for (const TweenGroup& group : data.groups) set.AddGroup(group);
    EXPECT_FLOAT_EQ(set.LongestTime(), data.longest) << data.name;
  }
}

// ---- playing ------------------------------------------------------------------------------------

class TweenSetTest : public TweenTest {
 protected:
  float X() const { return object->transform().localPosition().x; }

  // The order of these members matters, as set is built from object. The base constructor, which
  // calls Tweens::Init, has finished before either is created.
  GameObject* object = GameObject::Create("panel");
  TweenSet* set = object->AddComponent<TweenSet>();
  int completions = 0;
};

TEST_F(TweenSetTest, PlayMovesAfterTheDelaysAndCompletesOnce) {
  // The tween never writes -1, so seeing it proves that the delays leave the position alone
  // instead of writing the start value early.
  object->transform().SetLocalPosition({-1, 0, 0});
  set->AddGroup(Group({Move({0, 0, 0}, {10, 0, 0}, 0.25f, 0.5f)}, 0.25f));
  set->SetOnComplete([&] { ++completions; });
  set->Play();

  // The move starts at 0.25 + 0.25 = 0.5 and ends at 1.0. At 0.625 it is a quarter through, hence
  // 2.5; the row at 1.5 catches a second completion.
  const struct {
    double time;
    float x;
  } kExpected[] = {{0.25, -1}, {0.5, 0}, {0.625, 2.5f}, {0.875, 7.5f}, {1.0, 10}, {1.5, 10}};
  double now = 0;
  for (const auto& expected : kExpected) {
    // The table holds absolute times, so each step is the difference from the previous row, taken
    // as a single frame.
    StepFrames(1, expected.time - now);
    now = expected.time;
    EXPECT_FLOAT_EQ(X(), expected.x) << "at " << now;
    EXPECT_EQ(completions, now >= 1.0 ? 1 : 0) << "at " << now;
  }
  EXPECT_FALSE(set->isPlaying());
}

TEST_F(TweenSetTest, EveryPropertyReachesItsTarget) {
  auto* graphic = object->AddComponent<FadingGraphic>();
  // Alpha reads only the x of its vectors, here 1 down to 0. It reaches the graphic through the
  // AlphaTarget interface, while the other two properties go to the transform.
  set->AddGroup(Group({Move({}, {4, 5, 6}, 0, 0.5f, TweenProperty::LocalPosition),
                       Move({1, 1, 1}, {2, 3, 4}, 0, 0.5f, TweenProperty::LocalScale),
                       Move({1, 0, 0}, {0, 0, 0}, 0, 0.5f, TweenProperty::Alpha)}));
  set->Play();
  StepFrames(1, 0.25);
  // Halfway on each axis: 1 to 2 gives 1.5, 1 to 3 gives 2 and 1 to 4 gives 2.5.
  EXPECT_EQ(object->transform().localScale(), Vector3(1.5f, 2, 2.5f));
  EXPECT_FLOAT_EQ(graphic->alpha, 0.5f);
  StepFrames(1, 0.25);
  EXPECT_EQ(object->transform().localPosition(), Vector3(4, 5, 6));
  EXPECT_EQ(object->transform().localScale(), Vector3(2, 3, 4));
  EXPECT_FLOAT_EQ(graphic->alpha, 0);
}

TEST_F(TweenSetTest, ItemsFollowOneAnotherOnTheSameProperty) {
  // Both items write x, so only the one whose turn it is may do so. A waiting second item that
  // wrote its start value would show 10 at 0.25 s instead of 5.
  set->AddGroup(
      Group({Move({0, 0, 0}, {10, 0, 0}, 0, 0.5f), Move({10, 0, 0}, {20, 0, 0}, 0.5f, 0.5f)}));
  set->Play();
  StepFrames(1, 0.25);
  EXPECT_FLOAT_EQ(X(), 5);
  StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(X(), 15);
  StepFrames(1, 0.25);
  EXPECT_FLOAT_EQ(X(), 20);
}

TEST_F(TweenSetTest, RepeatingGroupLoopsAfterWaitingItsStartDelayOnce) {
  object->transform().SetLocalPosition({-1, 0, 0});
  set->AddGroup(Group(
      {Move({0, 0, 0}, {10, 0, 0}, 0, 0.5f), Move({10, 0, 0}, {0, 0, 0}, 0.5f, 0.5f)}, 0.5f, true));
  set->SetOnComplete([&] { ++completions; });
  set->Play();

  // One sample per 0.25 s: the first still waits, then each cycle of 1 s runs 0, 5, 10, 5. If the
  // start delay applied to every cycle, the values after the second 0 would stay flat instead of
  // climbing to 5.
  const float kExpected[] = {-1, 0, 5, 10, 5, 0, 5, 10, 5, 0, 5};
  for (float expected : kExpected) {
    StepFrames(1, 0.25);
    EXPECT_FLOAT_EQ(X(), expected) << "at " << engine::Time::unscaledTime();
  }
  EXPECT_TRUE(set->isPlaying());
  // Repeating groups add nothing to the longest time, so it is 0 and the completion comes with the
  // first update while the loop plays on.
  EXPECT_EQ(completions, 1) << "a set of repeating groups only completes at once";

  set->Stop();
  StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_FALSE(set->isPlaying());
}

TEST_F(TweenSetTest, RepeatingGroupWritesTheEndOfACycleItSkippedOver) {
  set->AddGroup(Group({Move({0, 0, 0}, {10, 0, 0}, 0.25f, 0.25f)}, 0, true));
  set->Play();
  StepFrames(1, 0.375);
  EXPECT_FLOAT_EQ(X(), 5);
  // A cycle lasts 0.25 + 0.25 = 0.5 s. This frame jumps from 0.375 to 0.625, past the end of the
  // first cycle and into the delay of the second, so without a write of the end value x would stay
  // at 5.
  StepFrames(1, 0.25);
  EXPECT_FLOAT_EQ(X(), 10) << "waiting for the item's delay in the second cycle";
}

TEST_F(TweenSetTest, StopKeepsValuesAndCancelsTheCompletion) {
  set->AddGroup(Group({Move({0, 0, 0}, {10, 0, 0}, 0, 0.5f)}));
  set->SetOnComplete([&] { ++completions; });
  set->Play();
  StepFrames(1, 0.25);
  set->Stop();
  // Runs well past the original end at 0.5 s, so a completion that was merely late would show up
  // too.
  StepFrames(4, 0.25);
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenSetTest, PlayingAgainStartsOverAndCompletesOnce) {
  set->AddGroup(Group({Move({0, 0, 0}, {10, 0, 0}, 0, 0.5f)}));
  set->SetOnComplete([&] { ++completions; });
  set->Play();
  StepFrames(1, 0.25);
  // Restarts halfway. The next frame brings the total to 0.5 s, when the first play would have
  // reached 10 and completed; x at 5 and no completion show that nothing of it survived.
  set->Play();
  StepFrames(1, 0.25);
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_EQ(completions, 0);
  StepFrames(4, 0.25);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenSetTest, CompletionMayPlayTheSetAgain) {
  set->AddGroup(Group({Move({0, 0, 0}, {10, 0, 0}, 0, 0.5f)}));
  set->SetOnComplete([&] {
    // Counts before comparing, so completions 1 and 2 start another play and the third does not.
    // Play is called here from inside the set's own completion, which must therefore be allowed to
    // replace what is running.
    if (++completions < 3) set->Play();
  });
  set->Play();
  StepFrames(12, 0.25);
  EXPECT_EQ(completions, 3);
  EXPECT_FALSE(set->isPlaying());
}

TEST_F(TweenSetTest, EmptySetCompletesAtTheNextUpdate) {
  set->SetOnComplete([&] { ++completions; });
  set->Play();
  // Play must return before the callback runs, even when there is nothing to wait for.
  EXPECT_EQ(completions, 0);
  StepFrames(3, 0.25);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenSetTest, TimeModeDecidesWhetherAZeroTimeScaleHoldsTheSet) {
  TweenSet* scaled = GameObject::Create("scaled")->AddComponent<TweenSet>();
  scaled->SetTimeMode(TimeMode::Scaled);
  for (TweenSet* each : {set, scaled}) {
    each->AddGroup(Group({Move({0, 0, 0}, {10, 0, 0}, 0, 0.5f)}));
    each->Play();
  }
  // Set after both sets began playing, so the scale has to be applied on each update rather than
  // fixed at the start.
  engine::Time::SetTimeScale(0);
  StepFrames(1, 0.25);
  EXPECT_FLOAT_EQ(X(), 5) << "unscaled by default";
  EXPECT_FLOAT_EQ(scaled->transform().localPosition().x, 0);
}

TEST_F(TweenSetTest, DestroyingTheSetStopsItsTweens) {
  set->AddGroup(Group({Move({0, 0, 0}, {10, 0, 0}, 0, 0.5f)}));
  set->SetOnComplete([&] { ++completions; });
  set->Play();
  StepFrames(1, 0.25);
  // Destroys the component only. The panel lives on, so its position can still be read and shows
  // the value of the last frame.
  engine::DestroyImmediate(set);
  StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(engine::Tweens::runningCount(), 0u);
}

TEST_F(TweenSetTest, ItemWhoseTargetDiedEndsThePlayWithoutCompletion) {
  GameObject* child = GameObject::Create("child", &object->transform());
  TweenItem childMove = Move({0, 0, 0}, {10, 0, 0}, 0, 0.5f);
  childMove.target = child;
  // The second item runs for 1 s on the panel itself, so it outlives the child and shows that the
  // remaining tweens go on to their end even though the completion is withheld.
  set->AddGroup(Group({childMove, Move({0, 0, 0}, {10, 0, 0}, 0, 1)}));
  set->SetOnComplete([&] { ++completions; });
  set->Play();
  StepFrames(1, 0.25);
  engine::DestroyImmediate(child);
  StepFrames(4, 0.25);
  EXPECT_FLOAT_EQ(X(), 10);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenSetTest, CopiesTargetTheirOwnHierarchy) {
  GameObject* child = GameObject::Create("child", &object->transform());
  GameObject* outside = GameObject::Create("outside");
  TweenItem childMove = Move({0, 0, 0}, {10, 0, 0}, 0, 0.5f);
  childMove.target = child;
  TweenItem outsideMove = Move({0, 0, 0}, {0, 10, 0}, 0, 0.5f);
  outsideMove.target = outside;
  // Three kinds of target, each moving along its own axis so that a mix-up would show. The child
  // is inside the copied hierarchy and must be swapped for its copy, the outside object stays
  // shared, and the item without a target follows the copy's own object.
  set->AddGroup(Group({childMove, outsideMove, Move({0, 0, 0}, {0, 0, 10}, 0, 0.5f)}));
  set->SetOnComplete([&] { ++completions; });

  // Instantiating a component brings its whole object along, children included, which is why
  // "child" can be found under the copy below.
  TweenSet* copy = engine::Instantiate(*set);
  ASSERT_NE(copy, nullptr);
  GameObject& copiedObject = copy->gameObject();
  GameObject& copiedChild = copiedObject.transform().Find("child")->gameObject();
  copy->Play();
  StepFrames(2, 0.25);

  EXPECT_EQ(copiedChild.transform().localPosition(), Vector3(10, 0, 0));
  EXPECT_EQ(outside->transform().localPosition(), Vector3(0, 10, 0));
  EXPECT_EQ(copiedObject.transform().localPosition(), Vector3(0, 0, 10));
  EXPECT_EQ(child->transform().localPosition(), Vector3());
  EXPECT_EQ(object->transform().localPosition(), Vector3());
  EXPECT_EQ(completions, 0) << "the completion callback is not copied";
  EXPECT_EQ(copy->timeMode(), TimeMode::Unscaled);
}

}  // namespace
