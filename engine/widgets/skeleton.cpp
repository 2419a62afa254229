/*
 * Turns skeleton JSON into an immutable Skeleton and computes poses from it. While reading, names
 * of bones, slots and attachments are replaced by vector indices, and a bad reference throws, so
 * the pose code can index without checking. For a frame, SkeletonPose is first Reset to the setup
 * pose, then given one or more clips through Apply, and finally WorldTransformsInto chains the
 * local bone poses into skeleton space, parents first.
 */
#include "engine/widgets/skeleton.h"

// Sections: reading · Skeleton · poses · decoder.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "engine/resources/asset_decoders.h"
#include "engine/resources/authored_fields.h"
#include "engine/resources/json_document.h"
#include "engine/widgets/keyframe_fields.h"

namespace engine {

// ---- reading ------------------------------------------------------------------------------------

// Reads one skeleton file into a Skeleton; every failure names the file and the JSON pointer.
class SkeletonReader {
 public:
  SkeletonReader(AuthoredFields& root, Skeleton& skeleton) : root_(root), skeleton_(skeleton) {}

  // The order matters: slots look up bones and attachments, and clips look up bones, slots and
  // attachments. RejectUnread comes last because every known field must have been read before the
  // remainder can be called unknown.
  void Read() {
    ReadBones();
    ReadAttachments();
    ReadSlots();
    for (auto& [name, fields] : root_.NestedMap("animations")) ReadClip(name, *fields);
    root_.RejectUnread();
  }

 private:
  // A bone's parent, by name until every bone is known.
  struct ParentName {
    std::string name;
    std::string pointer;
  };

  void ReadBones() {
    // Runs parallel to bones_: entry i holds the parent name of bone i, or nothing for a root.
    std::vector<std::optional<ParentName>> parents;
    for (AuthoredFields* fields : root_.NestedList("bones")) {
      SkeletonBone bone;
      bone.name = RequiredName(*fields, "a bone needs a name");
      // Checked before the bone is appended, so it cannot match itself.
      if (FindBone(bone.name)) fields->Fail("name", "a second bone '" + bone.name + "'");
      bone.x = fields->Float("x", 0);
      bone.y = fields->Float("y", 0);
      bone.rotation = fields->Float("rotation", 0);
      bone.scaleX = fields->Float("scaleX", 1);
      bone.scaleY = fields->Float("scaleY", 1);
      std::optional<ParentName> parent;
      if (fields->Raw("parent"))
        parent = {fields->String("parent", ""), fields->PointerOf("parent")};
      parents.push_back(std::move(parent));
      skeleton_.bones_.push_back(std::move(bone));
    }
    // Parents are resolved in a second pass, so a bone may name a parent that is listed after it.
    for (std::size_t i = 0; i < parents.size(); ++i) {
      if (!parents[i]) continue;
      std::optional<int> parent = FindBone(parents[i]->name);
      if (!parent) Fail(parents[i]->pointer, "no bone '" + parents[i]->name + "'");
      skeleton_.bones_[i].parent = *parent;
    }
    OrderBones(parents);
  }

  // Parents before children; a bone that is its own ancestor fails at its parent field.
  void OrderBones(const std::vector<std::optional<ParentName>>& parents) {
    const std::vector<SkeletonBone>& bones = skeleton_.bones_;
    std::vector<bool> placed(bones.size(), false);
    for (std::size_t start = 0; start < bones.size(); ++start) {
      std::vector<int> chain;  // from `start` up to the first placed bone or a root
      for (int bone = static_cast<int>(start); bone >= 0 && !placed[bone];
           bone = bones[bone].parent) {
        // Bones are marked placed only after the walk, so a loop shows up as a repeat within the
        // chain. With parents 0 to 1, 1 to 2 and 2 to 1, the walk from 0 meets 1 twice and reports
        // bone 1, which lies on the loop, rather than bone 0. A repeated bone has a parent, so its
        // entry in parents is set.
        if (std::find(chain.begin(), chain.end(), bone) != chain.end()) {
          Fail(parents[bone]->pointer, "bone '" + bones[bone].name + "' is its own ancestor");
        }
        chain.push_back(bone);
      }
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        placed[*it] = true;
        skeleton_.boneOrder_.push_back(*it);
      }
    }
  }

  // An attachment's position in attachments_ is the index that slots and attachment keys store, so
  // the list must not be reordered after this step.
  void ReadAttachments() {
    for (auto& [name, fields] : root_.NestedMap("attachments")) {
      SkeletonAttachment attachment;
      attachment.name = name;
      attachment.sprite = fields->LoadedAsset<Sprite>("sprite", AssetKind::Sprite);
      attachment.x = fields->Float("x", 0);
      attachment.y = fields->Float("y", 0);
      attachment.width = NonNegative(*fields, "width");
      attachment.height = NonNegative(*fields, "height");
      attachment.rotation = fields->Float("rotation", 0);
      skeleton_.attachments_.push_back(std::move(attachment));
    }
  }

  void ReadSlots() {
    for (AuthoredFields* fields : root_.NestedList("slots")) {
      SkeletonSlot slot;
      slot.name = RequiredName(*fields, "a slot needs a name");
      if (FindSlot(slot.name)) fields->Fail("name", "a second slot '" + slot.name + "'");
      // A slot without a bone field fails as well: it reads as an empty name, and RequiredName
      // lets no bone have one.
      std::string bone = fields->String("bone", "");
      std::optional<int> found = FindBone(bone);
      if (!found) fields->Fail("bone", "no bone '" + bone + "'");
      slot.bone = *found;
      slot.attachment = AttachmentIndex(*fields, "attachment");
      skeleton_.slots_.push_back(std::move(slot));
    }
  }

  void ReadClip(const std::string& name, AuthoredFields& fields) {
    SkeletonClip clip;
    clip.name = name;
    // Read before the timelines, because every key's time is checked against it.
    clip.duration = NonNegative(fields, "duration");
    for (auto& [boneName, timelineFields] : fields.NestedMap("bones")) {
      std::optional<int> bone = FindBone(boneName);
      // The unknown name is a key of the map and not a field with its own reader, so the pointer
      // to it is put together by hand.
      if (!bone) Fail(fields.PointerOf("bones") + "/" + boneName, "no bone '" + boneName + "'");
      clip.bones.push_back(ReadBoneTimeline(*bone, *timelineFields, clip.duration));
    }
    for (auto& [slotName, timelineFields] : fields.NestedMap("slots")) {
      std::optional<int> slot = FindSlot(slotName);
      if (!slot) Fail(fields.PointerOf("slots") + "/" + slotName, "no slot '" + slotName + "'");
      SlotTimeline timeline{*slot, {}};
      for (AuthoredFields* key : timelineFields->NestedList("attachment")) {
        // Gets the keys read so far, so that the new key's time can be checked against them.
        Keyframe read = ReadKeyTiming(*key, timeline.attachment, clip.duration, kWithin);
        // Keyframe values are floats, so the index is stored as one and SkeletonPose::Apply casts
        // it back. Small integers, -1 included, survive the round trip exactly.
        read.value = static_cast<float>(AttachmentIndex(*key, "name"));
        timeline.attachment.push_back(read);
      }
      clip.slots.push_back(std::move(timeline));
    }
    skeleton_.clips_.push_back(std::move(clip));
  }

  static BoneTimeline ReadBoneTimeline(int bone, AuthoredFields& fields, float duration) {
    BoneTimeline timeline;
    timeline.bone = bone;
    for (AuthoredFields* key : fields.NestedList("rotate")) {
      Keyframe read = ReadKeyTiming(*key, timeline.rotate, duration, kWithin);
      read.value = key->Float("value", 0);
      timeline.rotate.push_back(read);
    }
    // The fallbacks are the neutral offsets: 0 is added to a position and 1 multiplies a scale, so
    // an axis left out of a key stays at its setup value.
    ReadPairKeys(fields, "translate", 0, duration, timeline.translateX, timeline.translateY);
    ReadPairKeys(fields, "scale", 1, duration, timeline.scaleX, timeline.scaleY);
    return timeline;
  }

  // Keys of {time, x, y, ease} into one curve per axis.
  static void ReadPairKeys(AuthoredFields& fields, std::string_view key, float fallback,
                           float duration, std::vector<Keyframe>& xs, std::vector<Keyframe>& ys) {
    for (AuthoredFields* keyFields : fields.NestedList(key)) {
      Keyframe read = ReadKeyTiming(*keyFields, xs, duration, kWithin);
      Keyframe x = read;
      x.value = keyFields->Float("x", fallback);
      read.value = keyFields->Float("y", fallback);
      xs.push_back(x);
      ys.push_back(read);
    }
  }

  static std::string RequiredName(AuthoredFields& fields, std::string_view missing) {
    std::string name = fields.String("name", "");
    if (name.empty()) fields.Fail("name", missing);
    return name;
  }

  // A missing field counts as 0 and passes.
  static float NonNegative(AuthoredFields& fields, std::string_view key) {
    float value = fields.Float(key, 0);
    if (value < 0) fields.Fail(key, "expected 0 or more");
    return value;
  }

  // An attachment by name; -1 for null or absent.
  int AttachmentIndex(AuthoredFields& fields, std::string_view key) const {
    if (!fields.Raw(key)) return -1;
    std::string name = fields.String(key, "");
    const std::vector<SkeletonAttachment>& all = skeleton_.attachments_;
    auto found = std::find_if(all.begin(), all.end(),
                              [&name](const SkeletonAttachment& a) { return a.name == name; });
    if (found == all.end()) fields.Fail(key, "no attachment '" + name + "'");
    return static_cast<int>(found - all.begin());
  }

  // The index is into bones_ in file order, not into boneOrder_. During ReadBones it sees just the
  // bones read so far, which is what the duplicate check needs.
  std::optional<int> FindBone(std::string_view name) const {
    const std::vector<SkeletonBone>& all = skeleton_.bones_;
    auto found = std::find_if(all.begin(), all.end(),
                              [name](const SkeletonBone& bone) { return bone.name == name; });
    if (found == all.end()) return std::nullopt;
    return static_cast<int>(found - all.begin());
  }

  std::optional<int> FindSlot(std::string_view name) const {
    const std::vector<SkeletonSlot>& all = skeleton_.slots_;
    auto found = std::find_if(all.begin(), all.end(),
                              [name](const SkeletonSlot& slot) { return slot.name == name; });
    if (found == all.end()) return std::nullopt;
    return static_cast<int>(found - all.begin());
  }

  // Being noreturn, it lets callers dereference the looked-up index straight after the failed
  // case.
  [[noreturn]] void Fail(std::string_view pointer, std::string_view what) const {
    ThrowAuthoredError(root_.source(), pointer, what);
  }

  static constexpr std::string_view kWithin = "the animation's duration";

  AuthoredFields& root_;
  Skeleton& skeleton_;
};

// ---- Skeleton -----------------------------------------------------------------------------------

std::unique_ptr<Skeleton> Skeleton::Read(std::span<const std::uint8_t> bytes,
                                         std::string_view source) {
  // Any failure from here on throws, and the partly filled skeleton is freed with its unique_ptr,
  // so callers receive a fully checked skeleton or none.
  const nlohmann::json document = ParseAuthoredJson(bytes, source);
  if (!document.is_object()) ThrowAuthoredError(source, "/", "expected an object");
  AuthoredFields fields(document, std::string(source), "", nullptr);
  auto skeleton = std::make_unique<Skeleton>();
  SkeletonReader(fields, *skeleton).Read();
  return skeleton;
}

// The pointer leads into the skeleton's own list, so it is valid no longer than the skeleton is.
const SkeletonClip* Skeleton::FindClip(std::string_view name) const {
  auto found = std::find_if(clips_.begin(), clips_.end(),
                            [name](const SkeletonClip& clip) { return clip.name == name; });
  return found == clips_.end() ? nullptr : &*found;
}

// ---- poses --------------------------------------------------------------------------------------

Affine2 Affine2::Pose(float x, float y, float rotation, float scaleX, float scaleY) {
  const float radians = rotation * std::numbers::pi_v<float> / 180;
  const float cos = std::cos(radians);
  const float sin = std::sin(radians);
  // Rotation times scale, with the position as the last two values. For x = 10, y = 0, rotation
  // 90, scaleX 2 and scaleY 1 this gives about {0, -1, 2, 0, 10, 0}: the point (1, 0) is scaled to
  // (2, 0), turned to (0, 2) and moved to (10, 2).
  return {cos * scaleX, -sin * scaleY, sin * scaleX, cos * scaleY, x, y};
}

// The product applies inner first and this map second, so parent * child carries a point from the
// child's space to the parent's. Swapping the operands gives a different map.
Affine2 Affine2::operator*(const Affine2& inner) const {
  return {a * inner.a + b * inner.c,        a * inner.b + b * inner.d,
          c * inner.a + d * inner.c,        c * inner.b + d * inner.d,
          a * inner.tx + b * inner.ty + tx, c * inner.tx + d * inner.ty + ty};
}

Vector2 Affine2::Apply(Vector2 point) const {
  return {a * point.x + b * point.y + tx, c * point.x + d * point.y + ty};
}

// Must come before Apply and WorldTransformsInto, which go through skeleton_; it is null in a
// default-constructed pose.
void SkeletonPose::Reset(const Skeleton& skeleton) {
  skeleton_ = &skeleton;
  bones_.resize(skeleton.bones().size());
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const SkeletonBone& setup = skeleton.bones()[i];
    bones_[i] = {setup.x, setup.y, setup.rotation, setup.scaleX, setup.scaleY};
  }
  // One entry per slot, holding an index into the skeleton's attachments.
  attachments_.resize(skeleton.slots().size());
  for (std::size_t i = 0; i < attachments_.size(); ++i) {
    attachments_[i] = skeleton.slots()[i].attachment;
  }
}

// Offsets are taken from the setup pose and not from the current one, so a second clip replaces
// the first on the parts it keys instead of adding to it. With a setup rotation of 30, a sample of
// 15 gives 45 even if an earlier clip had set 90. Parts without keys keep what the earlier clip
// left.
void SkeletonPose::Apply(const SkeletonClip& clip, float time) {
  const std::vector<SkeletonBone>& setup = skeleton_->bones();
  for (const BoneTimeline& timeline : clip.bones) {
    const SkeletonBone& from = setup[timeline.bone];
    BonePose& bone = bones_[timeline.bone];
    if (!timeline.rotate.empty()) {
      bone.rotation = from.rotation + SampleKeyframes(timeline.rotate, time);
    }
    if (!timeline.translateX.empty()) {
      bone.x = from.x + SampleKeyframes(timeline.translateX, time);
      bone.y = from.y + SampleKeyframes(timeline.translateY, time);
    }
    // The y list needs no test of its own, as ReadPairKeys fills both lists together.
    if (!timeline.scaleX.empty()) {
      bone.scaleX = from.scaleX * SampleKeyframes(timeline.scaleX, time);
      bone.scaleY = from.scaleY * SampleKeyframes(timeline.scaleY, time);
    }
  }
  for (const SlotTimeline& timeline : clip.slots) {
    const std::vector<Keyframe>& keys = timeline.attachment;
    // Without keys the slot keeps what Reset or an earlier clip gave it; front() below also needs
    // a non-empty list.
    if (keys.empty()) continue;
    // Before its first key a clip puts the slot back to its setup attachment, even where an
    // earlier clip had switched it.
    attachments_[timeline.slot] = time < keys.front().time
                                      ? skeleton_->slots()[timeline.slot].attachment
                                      : static_cast<int>(SampleStepped(keys, time));
  }
}

void SkeletonPose::WorldTransformsInto(std::vector<Affine2>& world) const {
  world.resize(bones_.size());
  // Going through boneOrder means the parent's entry in world is already computed when a child
  // reads it; plain index order would pick up stale values wherever a child is listed before its
  // parent.
  for (int index : skeleton_->boneOrder()) {
    const BonePose& bone = bones_[index];
    const int parent = skeleton_->bones()[index].parent;
    Affine2 local = Affine2::Pose(bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY);
    // Entries are stored by bone index, whatever the visiting order. A parent at x = 10 turned by
    // 90 degrees puts a child with local x = 5 at about (10, 5).
    world[index] = parent < 0 ? local : world[parent] * local;
  }
}

// ---- decoder ------------------------------------------------------------------------------------

void RegisterSkeletonDecoder() {
  AssetDecoders::Instance().Register(
      AssetKind::Skeleton, "skel",
      [](std::span<const std::uint8_t> bytes, std::string_view source) -> std::unique_ptr<Object> {
        return Skeleton::Read(bytes, source);
      });
}

}  // namespace engine
