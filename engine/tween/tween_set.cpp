/*
 * Plays authored tween groups by turning each item into a Tweens entry owned by the set, and works
 * out when the play is over. Play clears the previous run, takes a new play number and starts the
 * groups. Items of non-repeating groups are counted in pendingItems_, and the end that brings the
 * count to 0 leads to Complete. Callbacks carry their play number, so one from an earlier play
 * changes nothing.
 */
#include "engine/tween/tween_set.h"

#include <algorithm>
#include <utility>

#include "engine/scene/clone_map.h"

namespace engine {
namespace {

// Items with delay 0.2 and duration 0.3, and delay 0 and duration 0.4, give a cycle of 0.5. An
// empty group gives 0.
float CycleLength(const TweenGroup& group) {
  float length = 0;
  for (const TweenItem& item : group.items) length = std::max(length, item.delay + item.duration);
  return length;
}

}  // namespace

TweenSet::TweenSet(const TweenSet& other)
    : Cloneable(other), groups_(other.groups_), timeMode_(other.timeMode_) {}

void TweenSet::Play() {
  Stop();
  ++play_;
  // Killed items never report their end, so the old count has to be dropped.
  pendingItems_ = 0;
  for (const TweenGroup& group : groups_) StartGroup(group);
  if (pendingItems_ > 0) return;

  // With nothing to count down, a call that is already due reports completion from the next update
  // instead of from inside Play.
  Tweens::Entry completion;
  completion.isCall = true;
  completion.target = objectId();
  completion.owner = objectId();
  completion.mode = timeMode_;
  completion.begin = Tweens::Now(timeMode_);
  completion.onEnd = CallForThisPlay(&TweenSet::Complete);
  Tweens::Start(std::move(completion));
}

void TweenSet::Stop() {
  Tweens::KillOwnedBy(*this);
}

bool TweenSet::isPlaying() const {
  return Tweens::IsAnyTweenOwnedBy(*this);
}

float TweenSet::LongestTime() const {
  float longest = 0;
  for (const TweenGroup& group : groups_) {
    if (group.repeat) continue;
    for (const TweenItem& item : group.items) {
      longest = std::max(longest, group.startDelay + item.delay + item.duration);
    }
  }
  return longest;
}

void TweenSet::RemapReferences(const CloneMap& map) {
  for (TweenGroup& group : groups_) {
    for (TweenItem& item : group.items) item.target = map.Remap(item.target);
  }
}

void TweenSet::StartGroup(const TweenGroup& group) {
  const ObjectId ownObject = gameObject().objectId();
  // One begin for the whole group keeps its item delays aligned: at time 10, a start delay of 0.5
  // and an item delay of 0.2 start the motion at 10.7.
  const double begin = Tweens::Now(timeMode_) + std::max(group.startDelay, 0.0f);
  const float period = group.repeat ? CycleLength(group) : 0;
  for (const TweenItem& item : group.items) {
    Tweens::Entry entry;
    entry.target = item.target.id() == ObjectId{} ? ownObject : item.target.id();
    entry.owner = objectId();
    entry.mode = timeMode_;
    entry.begin = begin;
    entry.delay = std::max(item.delay, 0.0f);
    entry.duration = std::max(item.duration, 0.0f);
    entry.period = period;
    entry.property = item.property;
    entry.from = item.from;
    entry.to = item.to;
    entry.ease = item.ease;
    if (!group.repeat) {
      ++pendingItems_;
      entry.onEnd = CallForThisPlay(&TweenSet::OnItemEnded);
    }
    Tweens::Start(std::move(entry));
  }
}

std::function<void()> TweenSet::CallForThisPlay(void (TweenSet::*member)(std::uint64_t)) {
  return [set = Ref<TweenSet>(this), play = play_, member] {
    if (TweenSet* target = set.get()) (target->*member)(play);
  };
}

void TweenSet::OnItemEnded(std::uint64_t play) {
  // The play number is tested first, so a stale end does not lower the current count.
  if (play == play_ && --pendingItems_ == 0) Complete(play);
}

void TweenSet::Complete(std::uint64_t play) {
  if (play != play_ || !onComplete_) return;
  // A copy: the callback may replace it or destroy the set.
  std::function<void()> onComplete = onComplete_;
  onComplete();
}

}  // namespace engine
