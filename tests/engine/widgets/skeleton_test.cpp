/*
 * Checks how a skeleton is read from JSON text and how its clips move it. The fixture reads the
 * shared book skeleton once per test; the pose tests apply a clip to a fresh pose at a chosen time
 * and compare bones, world transforms or shown attachments with values worked out by hand. Other
 * tests read small inline skeletons for defaults and faults, or load the book through the resource
 * system from a file. Bones, slots and attachments refer to each other by index, with -1 standing
 * for none.
 */
#include "engine/widgets/skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>

#include "engine/platform/exceptions.h"
#include "engine/resources/resources.h"
#include "engine/widgets/animation_prefab_readers.h"
#include "support/authored_faults.h"
#include "support/book_skeleton.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

using engine::Skeleton;
using engine::SkeletonPose;
using engine::Vector2;

constexpr int kLid = 0;  // the book lists the lid bone first
constexpr int kRoot = 1;
constexpr int kBodySlot = 0;
constexpr int kLidSlot = 1;

class SkeletonTest : public EngineTest {
 protected:
  SkeletonTest() : book(ReadSkeleton(kBookSkeleton)) {}

  // Turns an attachment's name into the index that slots and poses store. A missing name gives -1,
  // the same value as a slot that shows nothing, so names must be spelt as the skeleton spells
  // them.
  int AttachmentNamed(std::string_view name) const {
    for (std::size_t i = 0; i < book->attachments().size(); ++i) {
      if (book->attachments()[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // Starts from the setup pose on each call, so no earlier clip or time leaks into the result.
  // FindClip gives null for an unknown name and is dereferenced here, so the clip must exist.
  SkeletonPose PoseAt(std::string_view clip, float time) const {
    SkeletonPose pose(*book);
    pose.Apply(*book->FindClip(clip), time);
    return pose;
  }

  // Declared before the book because members are built in this order: the sprites must be in place
  // when ReadSkeleton runs in the constructor, and they are destroyed after the book.
  BookSprites sprites;
  std::unique_ptr<Skeleton> book;
};

TEST_F(SkeletonTest, ReadsBonesSlotsAttachmentsAndClips) {
  ASSERT_EQ(book->bones().size(), 2u);
  EXPECT_EQ(book->bones()[kLid].parent, kRoot);
  EXPECT_EQ(book->bones()[kRoot].parent, -1);
  // The lid comes first in the file but hangs from the root, so the order is {1, 0}: a parent
  // precedes its child, which lets world transforms be built in one pass.
  EXPECT_EQ(book->boneOrder(), (std::vector<int>{kRoot, kLid}));
  EXPECT_EQ(book->slots()[kLidSlot].attachment, AttachmentNamed("lidClosed"));
  EXPECT_NE(book->attachments()[AttachmentNamed("body")].sprite.get(), nullptr);
  EXPECT_FLOAT_EQ(book->FindClip("1")->duration, 1);
  EXPECT_FLOAT_EQ(book->FindClip("2")->duration, 0.5f);
  EXPECT_EQ(book->FindClip("3"), nullptr);
}

// Leaves out every optional field. Scale has to default to 1, since 0 would collapse whatever
// hangs on the bone, and a slot without an attachment holds -1.
TEST_F(SkeletonTest, DefaultsLeaveABoneAtItsParentsOriginUnscaled) {
  std::unique_ptr<Skeleton> bare =
      ReadSkeleton(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}]})");
  const engine::SkeletonBone& root = bare->bones()[0];
  EXPECT_EQ(root.parent, -1);
  EXPECT_EQ(root.x, 0);
  EXPECT_EQ(root.y, 0);
  EXPECT_EQ(root.rotation, 0);
  EXPECT_EQ(root.scaleX, 1);
  EXPECT_EQ(root.scaleY, 1);
  EXPECT_EQ(bare->slots()[0].attachment, -1);
}

// The lid turns 30 degrees over 1 s easing out: 1 - (1 - t)^2 of the way at t.
const struct {
  const char* name;
  float time;
  float degrees;
} kLidTurns[] = {
    {"AtTheFirstKey", 0, 0},
    {"Halfway", 0.5f, 30 * 0.75f},
    {"AtTheLastKey", 1, 30},
};

// At t = 0.5 the ease has covered 1 - 0.25 = 0.75 of the turn, so the lid stands at 22.5 degrees,
// not the 15 a linear blend would give.
TEST_F(SkeletonTest, PosesTheLidAtItsKeysAndBetweenThem) {
  for (const auto& c : kLidTurns) {
    SCOPED_TRACE(c.name);
    SkeletonPose pose = PoseAt("1", c.time);
    EXPECT_NEAR(pose.bones()[kLid].rotation, c.degrees, 1e-4);
    // The far end of the lid's top edge, 120 along and 20 up from the hinge at (-60, 45).
    std::vector<engine::Affine2> world;
    pose.WorldTransformsInto(world);
    // Maps a point from the lid's own space to the world. Unturned it lands at (60, 65); at 30
    // degrees it lands near (33.92, 122.32). The expected values spell out the rotation by hand,
    // so they don't depend on the matrix code under test.
    Vector2 corner = world[kLid].Apply({120, 20});
    const float radians = c.degrees * std::numbers::pi_v<float> / 180;
    EXPECT_NEAR(corner.x, -60 + 120 * std::cos(radians) - 20 * std::sin(radians), 1e-3);
    EXPECT_NEAR(corner.y, 45 + 120 * std::sin(radians) + 20 * std::cos(radians), 1e-3);
  }
}

// The lid's setup position is (-60, 45), and halfway through the 0.5 s clip the keyed offset is 5
// up, giving y = 50. If keys replaced the setup value instead, x would lose its -60.
TEST_F(SkeletonTest, TranslationIsAddedToTheSetupPose) {
  SkeletonPose pose = PoseAt("2", 0.25f);
  EXPECT_FLOAT_EQ(pose.bones()[kLid].x, -60);
  EXPECT_FLOAT_EQ(pose.bones()[kLid].y, 50);
}

TEST_F(SkeletonTest, SwitchesAttachmentsAtTheirKeys) {
  const struct {
    const char* name;
    const char* clip;
    float time;
    int slot;
    const char* shown;  // nullptr: hidden
  } cases[] = {
      {"SetupBeforeTheFirstKey", "1", 0.49f, kLidSlot, "lidClosed"},
      {"AtTheKey", "1", 0.5f, kLidSlot, "lidOpen"},
      {"AfterTheKey", "1", 1, kLidSlot, "lidOpen"},
      {"BeforeHiding", "2", 0.24f, kBodySlot, "body"},
      {"HiddenByANullName", "2", 0.25f, kBodySlot, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null name in the table expects -1, the hidden state, rather than going through the name
    // lookup.
    EXPECT_EQ(PoseAt(c.clip, c.time).attachments()[c.slot],
              c.shown ? AttachmentNamed(c.shown) : -1);
  }
}

TEST_F(SkeletonTest, LoadsAsAResourceFromASkelFile) {
  // The reader has to be registered before Load can turn a .skel file into a Skeleton. The path
  // given to Load is relative to the root and leaves out the extension.
  engine::RegisterAnimationPrefabReaders();
  TempDir dir;
  dir.WriteFile("Resources/Prefabs/Animation/Skeletons/book.skel", std::string(kBookSkeleton));
  engine::Resources::SetRoot(dir.Child("Resources"));
  engine::Ref<Skeleton> loaded = engine::Resources::Load<Skeleton>(
      "Prefabs/Animation/Skeletons/book", engine::AssetKind::Skeleton);
  EXPECT_TRUE(loaded.get() && loaded->FindClip("1"));
  // The loaded skeleton and the root are held by static state that outlasts this test, so both are
  // cleared while the temporary folder is still in scope.
  engine::Resources::UnloadAll();
  engine::Resources::SetRoot("");
}

// ---- faults -------------------------------------------------------------------------------------

const struct {
  // Each row breaks one rule and names the exact place as file, JSON path and reason. List indices
  // count from 0: with keys at 1 and then 0.5, the second key is at fault, hence translate/1/time.
  // For a cycle the bone named is the first one listed.
  const char* name;
  std::string_view json;
  const char* message;
} kFaults[] = {
    {"UnknownParent", R"({"bones": [{"name": "a", "parent": "b"}]})",
     "book.skel: /bones/0/parent: no bone 'b'"},
    {"ACycle", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
     "book.skel: /bones/0/parent: bone 'a' is its own ancestor"},
    {"OwnParent", R"({"bones": [{"name": "r"}, {"name": "a", "parent": "a"}]})",
     "book.skel: /bones/1/parent: bone 'a' is its own ancestor"},
    {"BoneWithoutName", R"({"bones": [{"x": 1}]})",
     "book.skel: /bones/0/name: a bone needs a name"},
    {"SecondBoneOfOneName", R"({"bones": [{"name": "a"}, {"name": "a"}]})",
     "book.skel: /bones/1/name: a second bone 'a'"},
    {"SlotOnAnUnknownBone",
     R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "arm"}]})",
     "book.skel: /slots/0/bone: no bone 'arm'"},
    {"UnknownSetupAttachment",
     R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r", "attachment": "cover"}]})",
     "book.skel: /slots/0/attachment: no attachment 'cover'"},
    {"SpriteThatDoesNotLoad", R"({"attachments": {"a": {"sprite": "Parts/none"}}})",
     "book.skel: /attachments/a/sprite: no Sprite at 'Parts/none'"},
    {"NegativeWidth", R"({"attachments": {"a": {"width": -1}}})",
     "book.skel: /attachments/a/width: expected 0 or more"},
    {"NegativeDuration", R"({"animations": {"1": {"duration": -1}}})",
     "book.skel: /animations/1/duration: expected 0 or more"},
    {"AnimatedUnknownBone", R"({"animations": {"1": {"bones": {"arm": {}}}}})",
     "book.skel: /animations/1/bones/arm: no bone 'arm'"},
    {"AnimatedUnknownSlot", R"({"animations": {"1": {"slots": {"s": {}}}}})",
     "book.skel: /animations/1/slots/s: no slot 's'"},
    {"UnknownKeyedAttachment",
     R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
         "animations": {"1": {"slots": {"s": {"attachment": [{"name": "cover"}]}}}}})",
     "book.skel: /animations/1/slots/s/attachment/0/name: no attachment 'cover'"},
    {"KeyBeyondTheDuration",
     R"({"bones": [{"name": "r"}],
         "animations": {"1": {"duration": 1, "bones": {"r": {"rotate": [{"time": 1.5}]}}}}})",
     "book.skel: /animations/1/bones/r/rotate/0/time: expected a time within the animation's "
     "duration"},
    {"KeysOutOfOrder",
     R"({"bones": [{"name": "r"}], "animations": {"1": {"duration": 1,
         "bones": {"r": {"translate": [{"time": 1}, {"time": 0.5}]}}}}})",
     "book.skel: /animations/1/bones/r/translate/1/time: keys must be in time order"},
    {"UnknownEase",
     R"({"bones": [{"name": "r"}], "animations": {"1": {"duration": 1,
         "bones": {"r": {"scale": [{"time": 1, "ease": "Wobble"}]}}}}})",
     "book.skel: /animations/1/bones/r/scale/0/ease: no ease 'Wobble'"},
    {"MisspeltTimeline",
     R"({"bones": [{"name": "r"}], "animations": {"1": {"bones": {"r": {"rotation": []}}}}})",
     "book.skel: /animations/1/bones/r/rotation: unknown field 'rotation'"},
    {"NotAnObject", R"([])", "book.skel: /: expected an object"},
};

TEST_F(SkeletonTest, ReportsFaultsWithTheFileAndPlace) {
  // The second argument is the name that opens each expected message. The returned skeleton is
  // dropped, since these rows are about the error alone.
  ExpectAuthoredFaults(kFaults, [&](const auto& json) { ReadSkeleton(json, "book.skel"); });
}

}  // namespace
