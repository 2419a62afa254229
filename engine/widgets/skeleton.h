#pragma once

// Sections: skeleton data · Skeleton · poses · decoder.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/asset.h"
#include "engine/scene/object.h"
#include "engine/ui/texture.h"
#include "engine/widgets/keyframes.h"

namespace engine {

// ---- skeleton data ------------------------------------------------------------------------------

// Units are UI units, y up, rotations in degrees counter-clockwise.
struct SkeletonBone {
  std::string name;
  int parent = -1;  // index into the bones; -1 for a root, which sits at the view's pivot
  float x = 0;
  float y = 0;
  float rotation = 0;
  float scaleX = 1;
  float scaleY = 1;
};

// A picture drawn on a slot's bone: width x height centred on (x, y) of the bone's space, turned
// by its rotation. Without a sprite it is a plain rectangle.
struct SkeletonAttachment {
  std::string name;
  Ref<Sprite> sprite;
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float rotation = 0;
};

// Where an attachment is drawn; the slots' order is the draw order.
struct SkeletonSlot {
  std::string name;
  int bone = 0;
  int attachment = -1;  // the setup attachment; -1 for none
};

// Keys of one bone's offsets from its setup pose: rotation added, translation added, scale
// multiplied. An empty list leaves that part at the setup pose.
struct BoneTimeline {
  int bone = 0;
  std::vector<Keyframe> rotate;
  std::vector<Keyframe> translateX;
  std::vector<Keyframe> translateY;
  std::vector<Keyframe> scaleX;
  std::vector<Keyframe> scaleY;
};

// Stepped attachment switches of one slot: the value is an attachment index, -1 hiding the slot.
// Before the first key the slot shows its setup attachment.
struct SlotTimeline {
  int slot = 0;
  std::vector<Keyframe> attachment;
};

struct SkeletonClip {
  std::string name;
  float duration = 0;  // seconds
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
};

// ---- Skeleton -----------------------------------------------------------------------------------

// A skeleton resource: bones in a tree, slots with attachments, and named animations. Never
// changed once loaded.
class Skeleton : public CloneableAsset<Skeleton> {
 public:
  // Parses and checks a skeleton file. Throws FormatException "<source>: <pointer>: <what>" for
  // malformed JSON, unknown fields, a bone whose parent is unknown or that is its own ancestor,
  // names given twice, a slot on an unknown bone, an unknown attachment, a sprite that does not
  // load, and keys outside their animation's duration, out of order or with an unknown ease.
  static std::unique_ptr<Skeleton> Read(std::span<const std::uint8_t> bytes,
                                        std::string_view source);

  const std::vector<SkeletonBone>& bones() const { return bones_; }
  // Bone indices, each parent before its children.
  const std::vector<int>& boneOrder() const { return boneOrder_; }
  const std::vector<SkeletonSlot>& slots() const { return slots_; }
  const std::vector<SkeletonAttachment>& attachments() const { return attachments_; }
  const std::vector<SkeletonClip>& clips() const { return clips_; }
  // nullptr when there is none of that name.
  const SkeletonClip* FindClip(std::string_view name) const;

 private:
  friend class SkeletonReader;

  std::vector<SkeletonBone> bones_;
  std::vector<int> boneOrder_;
  std::vector<SkeletonSlot> slots_;
  std::vector<SkeletonAttachment> attachments_;
  std::vector<SkeletonClip> clips_;
};

// ---- poses --------------------------------------------------------------------------------------

// A 2-D affine map: (x, y) goes to (a x + b y + tx, c x + d y + ty).
struct Affine2 {
  float a = 1;
  float b = 0;
  float c = 0;
  float d = 1;
  float tx = 0;
  float ty = 0;

  // Translated, then turned (degrees counter-clockwise), then scaled, as a bone's local pose.
  static Affine2 Pose(float x, float y, float rotation, float scaleX, float scaleY);
  Affine2 operator*(const Affine2& then) const;
  Vector2 Apply(Vector2 point) const;
};

// A bone's place in its parent's space at one moment.
struct BonePose {
  float x = 0;
  float y = 0;
  float rotation = 0;
  float scaleX = 1;
  float scaleY = 1;
};

// Every bone's local pose and every slot's attachment at one moment. Reset and the transforms
// reuse their storage, so posing every frame allocates nothing once the sizes are reached.
class SkeletonPose {
 public:
  SkeletonPose() = default;
  explicit SkeletonPose(const Skeleton& skeleton) { Reset(skeleton); }

  // The skeleton's setup pose; the skeleton must outlive the use of this pose.
  void Reset(const Skeleton& skeleton);
  // The clip (of the same skeleton) at `time` seconds, over what is there for the bones and
  // slots it keys.
  void Apply(const SkeletonClip& clip, float time);

  const std::vector<BonePose>& bones() const { return bones_; }
  // Per slot, an attachment index or -1.
  const std::vector<int>& attachments() const { return attachments_; }
  // Per bone into `world`, from its space to the skeleton's.
  void WorldTransformsInto(std::vector<Affine2>& world) const;

 private:
  const Skeleton* skeleton_ = nullptr;
  std::vector<BonePose> bones_;
  std::vector<int> attachments_;
};

// ---- decoder ------------------------------------------------------------------------------------

// Registers skeletons from "skel" files (JSON text) with AssetDecoders, as AssetKind::Skeleton.
void RegisterSkeletonDecoder();

}  // namespace engine
