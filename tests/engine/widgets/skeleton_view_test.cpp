/*
 * Checks how a skeleton view plays entries on numbered tracks, poses its skeleton from them and is
 * read from a prefab. The first fixture gives animations bare durations, so timing, queues, delays
 * and completion callbacks can be tested without a skeleton. The second gives the view the shared
 * book skeleton and looks at the resulting pose; the third reads views from JSON. Time moves only
 * through StepFrames, given a frame count and the seconds per frame. The steps are mostly quarters
 * and halves, which floats hold exactly, so an end can be hit precisely.
 */
#include "engine/widgets/skeleton_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/resources/prefab_reader.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/widgets/animation_prefab_readers.h"
#include "support/authored_faults.h"
#include "support/book_skeleton.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::SkeletonView;
using engine::TrackEntry;
using Entry = std::shared_ptr<TrackEntry>;

// A view whose animations last: "1" 1 s, "2" 0.5 s, "houzi" 2 s.
class SkeletonViewTest : public EngineTest {
 protected:
  // AddAnimationData gives a name a length and nothing to pose, which is enough for the track
  // logic. Playing a name that has no data is refused, as a later test shows.
  SkeletonViewTest() {
    book = GameObject::Create("bookmove");
    view = book->AddComponent<SkeletonView>();
    view->AddAnimationData("1", 1);
    view->AddAnimationData("2", 0.5f);
    view->AddAnimationData("houzi", 2);
  }

  // Counts the entry's completions in `count`.
  static void CountCompletions(const Entry& entry, int& count) {
    // The handler keeps a reference to the counter, so the caller's int must outlive any frame in
    // which the entry can still complete.
    entry->SetComplete([&count](TrackEntry&) { ++count; });
  }

  // Plain pointers that the fixture doesn't own. Once a test destroys the object they dangle and
  // must not be used again.
  GameObject* book = nullptr;
  SkeletonView* view = nullptr;
};

TEST_F(SkeletonViewTest, QueuesALoopWhenTheFirstAnimationCompletes) {
  view->ClearTrack(0);
  Entry first = view->AddAnimation(0, "1", false, 0);
  ASSERT_NE(first, nullptr);
  int firstCompleted = 0;
  Entry second;
  // Adds to the same track from inside its completion callback, so the view has to cope with its
  // queue growing while it is still advancing that track.
  first->SetComplete([&](TrackEntry& done) {
    ++firstCompleted;
    second = view->AddAnimation(done.trackIndex(), "2", true, 0);
  });

  // Three frames reach 0.75 s of the 1 s animation. The fourth lands exactly on its end with no
  // time left over, so the entry added by the handler becomes current at time 0.
  StepFrames(3, 0.25);
  EXPECT_EQ(view->GetCurrent(0), first);
  EXPECT_FLOAT_EQ(first->time(), 0.75f);
  EXPECT_EQ(firstCompleted, 0);

  StepFrames(1, 0.25);
  EXPECT_EQ(firstCompleted, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(view->GetCurrent(0), second);
  EXPECT_FLOAT_EQ(second->time(), 0);

  // Another 1.25 s in a 0.5 s loop is two full rounds and 0.25 s. The first entry's count must
  // stay at 1 all the while.
  StepFrames(5, 0.25);
  EXPECT_EQ(firstCompleted, 1);
  EXPECT_EQ(view->GetCurrent(0), second);
  EXPECT_FLOAT_EQ(second->time(), 0.25f);
}

// Two seconds pass over a 1 s animation. With nothing queued behind it the entry stays current,
// its time is held at 1 and the frames after the end don't complete it again.
TEST_F(SkeletonViewTest, ANonLoopingEntryCompletesOnceAndHoldsItsEnd) {
  Entry entry = view->SetAnimation(0, "1", false);
  int completed = 0;
  CountCompletions(entry, completed);
  StepFrames(8, 0.25);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(view->GetCurrent(0), entry);
  EXPECT_TRUE(entry->ended());
  EXPECT_FLOAT_EQ(entry->time(), 1);
}

TEST_F(SkeletonViewTest, ALoopingEntryCompletesAtEveryLoopEnd) {
  Entry entry = view->SetAnimation(0, "2", true);
  int completed = 0;
  CountCompletions(entry, completed);
  // One long frame may cross several loop ends, and each one counts: 1.25 s passes 0.5 and 1.0,
  // leaving 0.25. Five more quarter steps bring the total to 2.5 s, which is five loops and a time
  // of exactly 0.
  StepFrames(1, 1.25);
  EXPECT_EQ(completed, 2);
  StepFrames(5, 0.25);
  EXPECT_EQ(completed, 5);
  EXPECT_FALSE(entry->ended());
  EXPECT_FLOAT_EQ(entry->time(), 0);
}

TEST_F(SkeletonViewTest, TimeLeftInTheFrameCarriesIntoTheNextEntry) {
  Entry first = view->AddAnimation(0, "1", false, 0);
  Entry next = view->AddAnimation(0, "houzi", false, 0);
  int completed = 0;
  CountCompletions(first, completed);
  EXPECT_TRUE(next->waiting());

  // The 1.5 s frame spends 1 s finishing the first entry and gives the other 0.5 s to the next. If
  // the rest were thrown away, queued animations would drift behind by up to a frame at each
  // change.
  StepFrames(1, 1.5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(view->GetCurrent(0), next);
  EXPECT_FLOAT_EQ(next->time(), 0.5f);
}

// The delay counts from the moment an entry becomes current, not from when it was added. On the
// empty track 1 that is at once: after 0.25 s it still waits, and after 0.75 s it is 0.25 s in.
TEST_F(SkeletonViewTest, AnEntryWaitsItsDelayOnceItIsCurrent) {
  Entry first = view->AddAnimation(0, "1", false, 0);
  Entry queued = view->AddAnimation(0, "houzi", false, 0.5f);
  Entry alone = view->AddAnimation(1, "2", false, 0.5f);

  StepFrames(1, 0.25);
  EXPECT_EQ(view->GetCurrent(1), alone);
  EXPECT_TRUE(alone->waiting());
  StepFrames(2, 0.25);
  EXPECT_FALSE(alone->waiting());
  EXPECT_FLOAT_EQ(alone->time(), 0.25f);

  // By now 1.25 s have passed. The first entry ended at 1 s, so the queued one has used 0.25 s of
  // its 0.5 s delay. Two more frames finish the delay and play 0.25 s.
  StepFrames(2, 0.25);
  EXPECT_EQ(view->GetCurrent(0), queued);
  EXPECT_TRUE(queued->waiting());
  EXPECT_FLOAT_EQ(queued->time(), 0);
  StepFrames(2, 0.25);
  EXPECT_FALSE(queued->waiting());
  EXPECT_FLOAT_EQ(queued->time(), 0.25f);
}

const struct {
  const char* name;
  // Takes the entries off track 0 in one of the ways the view offers. SetAnimation differs from
  // the other two in leaving a new entry in their place.
  std::function<void(SkeletonView&)> drop;
  const char* currentAfter;  // nullptr: the track is empty
} kDrops[] = {
    {"ClearTrack", [](SkeletonView& v) { v.ClearTrack(0); }, nullptr},
    {"ClearTracks", [](SkeletonView& v) { v.ClearTracks(); }, nullptr},
    {"SetAnimation", [](SkeletonView& v) { v.SetAnimation(0, "houzi", false); }, "houzi"},
};

TEST_F(SkeletonViewTest, DroppedEntriesNeverComplete) {
  for (const auto& c : kDrops) {
    SCOPED_TRACE(c.name);
    // The view is shared by the cases, so this call also replaces whatever the case before left on
    // the track.
    Entry playing = view->SetAnimation(0, "1", false);
    Entry queued = view->AddAnimation(0, "2", false, 0);
    int completed = 0;
    CountCompletions(playing, completed);
    CountCompletions(queued, completed);
    StepFrames(1, 0.5);

    c.drop(*view);
    // Two seconds would be ample for the remaining 0.5 s of the playing entry and the 0.5 s of the
    // queued one, so a count of 0 means both were really dropped.
    StepFrames(4, 0.5);
    EXPECT_EQ(completed, 0);
    Entry current = view->GetCurrent(0);
    if (c.currentAfter) {
      ASSERT_NE(current, nullptr);
      EXPECT_EQ(current->animationName(), c.currentAfter);
    } else {
      EXPECT_EQ(current, nullptr);
    }
  }
}

TEST_F(SkeletonViewTest, ADestroyedViewNeverCallsBack) {
  Entry entry = view->SetAnimation(0, "1", false);
  int completed = 0;
  CountCompletions(entry, completed);
  engine::Destroy(book);
  StepFrames(1, 0.25);
  StepFrames(4, 0.5);
  EXPECT_EQ(completed, 0);
  // The test's own handle keeps the entry alive past the view. A count of 1 shows that the view
  // let go of its share.
  EXPECT_EQ(entry.use_count(), 1);
}

// Both tracks reach their end in the same frame, and the handler on track 0 destroys the view
// while it is still advancing. The view has to notice this after the callback returns and touch
// neither track 1 nor itself again.
TEST_F(SkeletonViewTest, AHandlerThatDestroysTheViewStopsItsOtherTracks) {
  Entry destroying = view->SetAnimation(0, "1", false);
  destroying->SetComplete([this](TrackEntry&) { engine::DestroyImmediate(book); });
  Entry other = view->SetAnimation(1, "1", false);
  int completed = 0;
  CountCompletions(other, completed);
  // The reference turns false once its object is destroyed, so it can be asked afterwards, unlike
  // the fixture's plain pointers.
  engine::Ref<SkeletonView> handle(view);

  StepFrames(1, 1);
  EXPECT_FALSE(handle);
  EXPECT_EQ(completed, 0);
}

// An unknown name gives back null and one warning per call. SetAnimation normally replaces the
// track, but here it must fail before doing so, which is why the playing entry still runs to its
// end.
TEST_F(SkeletonViewTest, AnUnknownAnimationIsLoggedAndQueuesNothing) {
  Entry playing = view->SetAnimation(0, "1", false);
  LogCapture log;
  EXPECT_EQ(view->AddAnimation(0, "3", false, 0), nullptr);
  EXPECT_EQ(view->SetAnimation(0, "3", true), nullptr);
  EXPECT_EQ(log.conditions(engine::LogType::Warning),
            std::vector<std::string>(2, "SkeletonView on 'bookmove': no animation '3'"));
  StepFrames(1, 1.5);
  EXPECT_EQ(view->GetCurrent(0), playing);
  EXPECT_TRUE(playing->ended());
}

const struct {
  const char* name;
  // Brings the view to a standstill in one way; resume must undo exactly that, because the next
  // case uses the same view and the time scale belongs to the whole engine.
  std::function<void(SkeletonView&)> stop;
  std::function<void(SkeletonView&)> resume;
} kStandstills[] = {
    {"Disabled", [](SkeletonView& v) { v.SetEnabled(false); },
     [](SkeletonView& v) { v.SetEnabled(true); }},
    {"Inactive", [](SkeletonView& v) { v.gameObject().SetActive(false); },
     [](SkeletonView& v) { v.gameObject().SetActive(true); }},
    {"TimeScaleZero", [](SkeletonView&) { engine::Time::SetTimeScale(0); },
     [](SkeletonView&) { engine::Time::SetTimeScale(1); }},
};

TEST_F(SkeletonViewTest, StandsStillWhileStoppedAndGoesOnWhereItWas) {
  for (const auto& c : kStandstills) {
    SCOPED_TRACE(c.name);
    Entry entry = view->SetAnimation(0, "1", false);
    int completed = 0;
    CountCompletions(entry, completed);
    StepFrames(1, 0.75);

    c.stop(*view);
    // Two seconds of frames go by without moving the entry from 0.75 s. The 0.25 s after resuming
    // then completes it, so the time spent stopped is not caught up.
    StepFrames(4, 0.5);
    EXPECT_FLOAT_EQ(entry->time(), 0.75f);
    EXPECT_EQ(completed, 0);

    c.resume(*view);
    StepFrames(1, 0.25);
    EXPECT_EQ(completed, 1);
  }
}

// ---- with a skeleton ----------------------------------------------------------------------------

class SkeletonViewPoseTest : public EngineTest {
 protected:
  // The view gets a plain pointer while the fixture keeps ownership. The sprites are declared
  // ahead of the skeleton so that they exist when it is read.
  SkeletonViewPoseTest() : skeleton(ReadSkeleton(kBookSkeleton)) {
    view = GameObject::Create("book")->AddComponent<SkeletonView>();
    view->SetSkeleton(skeleton.get());
  }

  engine::SkeletonPose Pose() const {
    engine::SkeletonPose pose;
    // A non-fatal check, because a function that returns a value can't use the ASSERT forms. The
    // pose is rebuilt on each call.
    EXPECT_TRUE(view->PoseInto(pose));
    return pose;
  }
  float LidRotation() const { return Pose().bones()[0].rotation; }

  BookSprites sprites;
  std::unique_ptr<engine::Skeleton> skeleton;
  SkeletonView* view = nullptr;
};

TEST_F(SkeletonViewPoseTest, PlaysTheSkeletonsAnimationsWithTheirDurations) {
  EXPECT_EQ(view->FindDuration("1"), 1.0f);
  EXPECT_EQ(view->FindDuration("2"), 0.5f);
  // With a skeleton set, its clips supply the names and durations, and the book has no "houzi".
  EXPECT_EQ(view->FindDuration("houzi"), std::nullopt);
  // The setup pose while nothing plays.
  EXPECT_EQ(LidRotation(), 0);

  Entry first = view->AddAnimation(0, "1", false, 0);
  Entry second = view->AddAnimation(0, "2", true, 0);
  int firstCompleted = 0;
  int secondCompleted = 0;
  first->SetComplete([&](TrackEntry&) { ++firstCompleted; });
  second->SetComplete([&](TrackEntry&) { ++secondCompleted; });

  StepFrames(1, 0.5);
  EXPECT_NEAR(LidRotation(), 30 * 0.75f, 1e-4);
  StepFrames(1, 0.75);  // 0.25 s into "2", which keys no rotation: back at the setup angle
  EXPECT_EQ(firstCompleted, 1);
  EXPECT_EQ(view->GetCurrent(0), second);
  EXPECT_EQ(LidRotation(), 0);
  EXPECT_FLOAT_EQ(Pose().bones()[0].y, 50);
  // Starting from 0.25 s, one more second crosses the loop ends at 0.5 and 1.0, so the second
  // entry completes twice.
  StepFrames(2, 0.5);
  EXPECT_EQ(secondCompleted, 2);
  EXPECT_EQ(firstCompleted, 1);
}

// At 0.25 s the eased turn is 1 - 0.75 squared = 0.4375 of 30, or 13.125 degrees. Track 1 adds its
// own translation and hides the body, but leaves the rotation alone since it keys none; resetting
// to the setup pose between tracks would lose it.
TEST_F(SkeletonViewPoseTest, LaterTracksApplyOverEarlierOnes) {
  view->SetAnimation(0, "1", false);
  view->SetAnimation(1, "2", false);
  StepFrames(1, 0.25);
  engine::SkeletonPose pose = Pose();
  EXPECT_NEAR(pose.bones()[0].rotation, 30 * (1 - 0.75f * 0.75f), 1e-4);
  EXPECT_FLOAT_EQ(pose.bones()[0].y, 50);
  EXPECT_EQ(pose.attachments()[0], -1);
}

// ---- template reader ----------------------------------------------------------------------------

class SkeletonViewReaderTest : public EngineTest {
 protected:
  // Registration is needed once, before any test in the suite reads a prefab that has this
  // component.
  static void SetUpTestSuite() { engine::RegisterAnimationPrefabReaders(); }

  // The second argument is the prefab's name, which opens the fault messages expected further
  // down.
  static std::unique_ptr<GameObject> Read(std::string_view json) {
    return engine::ReadPrefab({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()},
                              "Prefabs/Animation/actor7");
  }
};

TEST_F(SkeletonViewReaderTest, ReadsAnimationsAndPlaysTheStartingOneInEachCopy) {
  std::unique_ptr<GameObject> prefab = Read(R"({"components": [{"type": "SkeletonView",
      "animations": {"idle": 1.5, "wave": 0.5}, "animation": "idle", "loop": true,
      "raycastTarget": true}]})");
  auto* read = prefab->GetComponent<SkeletonView>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->FindDuration("wave"), 0.5f);
  EXPECT_TRUE(read->raycastTarget());
  // The template only remembers its starting animation. Playback begins in the instantiated copy,
  // so each actor gets an entry of its own.
  EXPECT_EQ(read->GetCurrent(0), nullptr);

  GameObject* actor = engine::Instantiate(*prefab);
  Entry idle = actor->GetComponent<SkeletonView>()->GetCurrent(0);
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(idle->animationName(), "idle");
  EXPECT_TRUE(idle->loop());
}

TEST_F(SkeletonViewReaderTest, ReadsItsSkeletonAndStartsItsAnimation) {
  BookSprites sprites;
  std::unique_ptr<engine::Skeleton> book = ReadSkeleton(kBookSkeleton);
  // Answers one skeleton path and gives null for everything else, sprites included, which is no
  // trouble as the book has already been read by then.
  engine::Resources::SetResolver([&](std::string_view path, engine::AssetKind kind) {
    bool found = kind == engine::AssetKind::Skeleton && path == "Skeletons/book";
    return found ? engine::Ref<engine::Object>(book.get()) : nullptr;
  });
  std::unique_ptr<GameObject> prefab = Read(R"({"components": [{"type": "SkeletonView",
      "skeleton": "Skeletons/book", "animation": "1", "loop": true}]})");
  GameObject* actor = engine::Instantiate(*prefab);
  auto* view = actor->GetComponent<SkeletonView>();
  EXPECT_EQ(view->skeleton().get(), book.get());
  EXPECT_EQ(view->GetCurrent(0)->duration(), 1.0f);

  // A skeleton brings its own durations, so a view that names one may not list animations as well;
  // the reader rejects the pair.
  EXPECT_THROW(Read(R"({"components": [{"type": "SkeletonView", "skeleton": "Skeletons/book",
      "animations": {"idle": 1}}]})"),
               engine::FormatException);
}

// A component with nothing but its type is valid: enabled, white, with no animation or skeleton,
// and not a raycast target.
TEST_F(SkeletonViewReaderTest, ReadsDefaults) {
  std::unique_ptr<GameObject> prefab = Read(R"({"components": [{"type": "SkeletonView"}]})");
  auto* read = prefab->GetComponent<SkeletonView>();
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->enabled());
  EXPECT_FALSE(read->raycastTarget());
  EXPECT_EQ(read->color(), engine::Color::white());
  EXPECT_TRUE(read->animations().empty());
  EXPECT_EQ(read->startingAnimation(), "");
  EXPECT_FALSE(read->startingLoop());
  EXPECT_EQ(read->skeleton().get(), nullptr);
}

// Each message gives the prefab's name, the JSON path of the bad field and the reason. A starting
// animation must be one the view knows, so "walk" fails when only "idle" is listed.
const struct {
  const char* name;
  std::string_view json;
  const char* message;
} kFaults[] = {
    {"MisspeltField", R"({"components": [{"type": "SkeletonView", "animatons": {}}]})",
     "Prefabs/Animation/actor7: /components/0/animatons: unknown field 'animatons'"},
    {"UnknownStartingAnimation",
     R"({"components": [{"type": "SkeletonView", "animations": {"idle": 1},
         "animation": "walk"}]})",
     "Prefabs/Animation/actor7: /components/0/animation: no animation 'walk'"},
    {"NegativeDuration",
     R"({"components": [{"type": "SkeletonView", "animations": {"idle": -1}}]})",
     "Prefabs/Animation/actor7: /components/0/animations/idle: expected a duration of 0 or more"},
    {"MissingSkeleton",
     R"({"components": [{"type": "SkeletonView", "skeleton": "Skeletons/none"}]})",
     "Prefabs/Animation/actor7: /components/0/skeleton: no Skeleton at 'Skeletons/none'"},
};

TEST_F(SkeletonViewReaderTest, ReportsAuthoringFaultsWithTheirPlace) {
  ExpectAuthoredFaults(kFaults, [&](const auto& json) { Read(json); });
}

}  // namespace
