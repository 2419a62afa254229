#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"

namespace engine {

class CloneMap;

// One motion of a group: after its delay it moves a property of its target from `from` to `to`
// over its duration. It writes nothing before its delay is over, so items of a group can follow
// one another on the same property.
struct TweenItem {
  // The object moved; empty for the set's own object. Remapped when the set is copied.
  Ref<GameObject> target;
  TweenProperty property = TweenProperty::LocalPosition;
  // Alpha and local x read only x.
  Vector3 from;
  Vector3 to;
  Ease ease = Ease::Linear;
  float delay = 0;
  float duration = 0;
};

// Items that start together after a start delay. A repeating group loops until the set is
// stopped: its cycle lasts as long as its longest item (delay + duration), and every item starts
// over at each cycle; the start delay is waited once.
struct TweenGroup {
  bool repeat = false;
  float startDelay = 0;
  std::vector<TweenItem> items;
};

// An authored set of tween groups, played all at once. Its tweens run through Tweens, owned by
// the set: they stop when the set is stopped or destroyed. Main thread only.
class TweenSet : public Cloneable<TweenSet, Component> {
 public:
  TweenSet() = default;
  // Copies the authored state; the copy is not playing and has no completion callback.
  TweenSet(const TweenSet& other);

  const std::vector<TweenGroup>& groups() const { return groups_; }
  // Changes reach the next Play, not the current one.
  void AddGroup(TweenGroup group) { groups_.push_back(std::move(group)); }
  // Unscaled by default: windows animate while the game's time scale is 0.
  TimeMode timeMode() const { return timeMode_; }
  void SetTimeMode(TimeMode mode) { timeMode_ = mode; }

  // Starts every group from now; a set that is playing starts over.
  void Play();
  // Leaves the moved properties where they are; the completion callback does not run.
  void Stop();
  // True while any of its tweens runs; a repeating group keeps it playing until stopped.
  bool isPlaying() const;

  // Runs once per Play, in the update in which the last item of the non-repeating groups ended
  // (in the first update after Play when there is none). It does not run for a play that was
  // stopped or killed, nor once an item's target died. Not copied.
  void SetOnComplete(std::function<void()> onComplete) { onComplete_ = std::move(onComplete); }

  // The longest start delay + item delay + duration over the items of the non-repeating
  // groups; 0 when there is none.
  float LongestTime() const;

  void RemapReferences(const CloneMap& map) override;

 private:
  void StartGroup(const TweenGroup& group);
  // Calls member with the current play on this set, if the set still exists when it runs.
  std::function<void()> CallForThisPlay(void (TweenSet::*member)(std::uint64_t));
  void OnItemEnded(std::uint64_t play);
  void Complete(std::uint64_t play);

  std::vector<TweenGroup> groups_;
  TimeMode timeMode_ = TimeMode::Unscaled;
  std::function<void()> onComplete_;
  // Advanced by every Play, so ends of an earlier play are ignored.
  std::uint64_t play_ = 0;
  // Items of the current play's non-repeating groups that have not ended.
  int pendingItems_ = 0;
};

}  // namespace engine
