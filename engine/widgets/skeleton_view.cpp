/*
 * Plays named animations on numbered tracks and turns their state into a skeleton pose.
 * SetAnimation and AddAnimation make entries, each track holds one current entry and a queue
 * behind it, and Update moves the tracks on by the frame time. PoseInto then lays the current
 * entries' clips over the setup pose. Completion handlers run in the middle of an update and may
 * change tracks or destroy the view, which shapes how AdvanceTrack holds its data.
 */
#include "engine/widgets/skeleton_view.h"

#include <algorithm>
#include <cassert>

#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {

SkeletonView::SkeletonView() {
  SetRaycastTarget(false);
}

// The tracks are left out on purpose of this list: a copy shares no playing entries with its
// source and begins its starting animation in its own Awake.
SkeletonView::SkeletonView(const SkeletonView& other)
    : Cloneable(other),
      skeleton_(other.skeleton_),
      animations_(other.animations_),
      startingAnimation_(other.startingAnimation_),
      startingLoop_(other.startingLoop_) {}

void SkeletonView::AddAnimationData(std::string name, float duration) {
  auto existing =
      std::find_if(animations_.begin(), animations_.end(),
                   [&name](const SkeletonAnimation& animation) { return animation.name == name; });
  if (existing != animations_.end()) {
    existing->duration = duration;
  } else {
    animations_.push_back({std::move(name), duration});
  }
}

// Once a skeleton is set it alone decides: a name it lacks is unknown even if AddAnimationData
// supplied a duration for it.
std::optional<float> SkeletonView::FindDuration(std::string_view name) const {
  if (const Skeleton* skeleton = skeleton_.get()) {
    const SkeletonClip* clip = skeleton->FindClip(name);
    return clip ? std::optional<float>(clip->duration) : std::nullopt;
  }
  for (const SkeletonAnimation& animation : animations_) {
    if (animation.name == name) return animation.duration;
  }
  return std::nullopt;
}

bool SkeletonView::PoseInto(SkeletonPose& pose) const {
  const Skeleton* skeleton = skeleton_.get();
  if (!skeleton) return false;
  pose.Reset(*skeleton);
  // Tracks are applied in ascending order, so where two clips key the same part, the higher track
  // number wins.
  for (const Track& track : tracks_) {
    if (!track.current) continue;
    if (const SkeletonClip* clip = skeleton->FindClip(track.current->animationName())) {
      pose.Apply(*clip, track.current->time());
    }
  }
  return true;
}

void SkeletonView::SetStartingAnimation(std::string name, bool loop) {
  startingAnimation_ = std::move(name);
  startingLoop_ = loop;
}

std::shared_ptr<TrackEntry> SkeletonView::SetAnimation(int track, std::string_view name,
                                                       bool loop) {
  std::shared_ptr<TrackEntry> entry = NewEntry(track, name, loop, 0);
  // An unknown name returns before the track is touched, so what was playing and queued there
  // carries on.
  if (!entry) return nullptr;
  Track& target = TrackAt(track);
  target.queued.clear();
  MakeCurrent(target, entry);
  return entry;
}

std::shared_ptr<TrackEntry> SkeletonView::AddAnimation(int track, std::string_view name, bool loop,
                                                       float delay) {
  std::shared_ptr<TrackEntry> entry = NewEntry(track, name, loop, delay);
  if (!entry) return nullptr;
  Track& target = TrackAt(track);
  // An ended entry still counts as current, so the new one is queued behind it and the next
  // AdvanceTrack starts it.
  if (target.current) {
    target.queued.push_back(entry);
  } else {
    MakeCurrent(target, entry);
  }
  return entry;
}

void SkeletonView::ClearTrack(int track) {
  assert(track >= 0 && "track numbers start at 0");
  if (static_cast<std::size_t>(track) >= tracks_.size()) return;
  if (tracks_[track].current) DrawChanges::Note();
  // Drops the queue along with the current entry but keeps the slot, so other tracks keep their
  // numbers and an index held by a running AdvanceTrack stays in range.
  tracks_[track] = {};
}

void SkeletonView::ClearTracks() {
  for (Track& track : tracks_) {
    if (track.current) DrawChanges::Note();
    track = {};
  }
}

std::shared_ptr<TrackEntry> SkeletonView::GetCurrent(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[track].current;
}

void SkeletonView::Awake() {
  if (!startingAnimation_.empty()) SetAnimation(0, startingAnimation_, startingLoop_);
}

void SkeletonView::Update() {
  const double seconds = Time::deltaTime();
  const Ref<SkeletonView> self(this);
  // The weak handle is tested before tracks_ is read, since a handler run for one track may have
  // destroyed the view.
  for (std::size_t i = 0; self && i < tracks_.size(); ++i) AdvanceTrack(i, seconds, self);
}

std::shared_ptr<TrackEntry> SkeletonView::NewEntry(int track, std::string_view name, bool loop,
                                                   float delay) {
  assert(track >= 0 && "track numbers start at 0");
  std::optional<float> duration = FindDuration(name);
  if (!duration) {
    PlatformLog::Write(LogType::Warning, "SkeletonView on '" + gameObject().name() +
                                             "': no animation '" + std::string(name) + "'");
    return nullptr;
  }
  // The duration is fixed here, so later changes to the animation data do not affect an entry
  // already made. A negative delay becomes 0.
  return std::shared_ptr<TrackEntry>(
      new TrackEntry(std::string(name), *duration, loop, std::max(delay, 0.0f), track));
}

SkeletonView::Track& SkeletonView::TrackAt(int track) {
  assert(track >= 0 && "track numbers start at 0");
  // Fills any gap with empty tracks: asking for track 2 first creates 0, 1 and 2. Growing may move
  // the tracks, so references taken earlier must not be used afterwards.
  if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(track + 1);
  return tracks_[track];
}

void SkeletonView::MakeCurrent(Track& track, std::shared_ptr<TrackEntry> entry) {
  entry->started_ = entry->delay_ <= 0;
  track.current = std::move(entry);
  DrawChanges::Note();
}

// Time left over from one pass or delay carries into the next turn. A looping entry of length 1 at
// time 0.9 that gets 0.3 seconds uses 0.1 to finish the pass, completes, restarts at 0 and ends
// the update at 0.2. If another entry is queued and has no delay, that one receives the remaining
// 0.2 instead.
void SkeletonView::AdvanceTrack(std::size_t index, double seconds, const Ref<SkeletonView>& self) {
  // Each turn plays the current entry up to the end of one pass, or starts the next entry.
  while (self) {
    // Looked up again in each turn, because a handler may have grown tracks_ and moved its
    // elements.
    Track& track = tracks_[index];
    // A shared copy keeps the entry alive while its handler clears or replaces the track.
    const std::shared_ptr<TrackEntry> entry = track.current;
    if (!entry) return;
    if (entry->ended_) {
      // With nothing queued, the ended entry stays current, so PoseInto goes on showing it.
      if (track.queued.empty()) return;
      std::shared_ptr<TrackEntry> next = std::move(track.queued.front());
      track.queued.pop_front();
      MakeCurrent(track, std::move(next));
      continue;
    }
    if (!entry->started_) {
      if (seconds < entry->delayLeft_) {
        entry->delayLeft_ -= seconds;
        return;
      }
      seconds -= entry->delayLeft_;
      entry->delayLeft_ = 0;
      entry->started_ = true;
    }
    const double toEnd = entry->duration_ - entry->time_;
    if (seconds < toEnd) {
      // A pose that moves with time: an ended or waiting entry does not get here.
      if (seconds > 0) DrawChanges::Note();
      entry->time_ += seconds;
      return;
    }
    seconds -= toEnd;
    const bool queuedBehind = !track.queued.empty();
    // A looping entry ends at a loop end only when another one waits behind it.
    entry->ended_ = !entry->loop_ || queuedBehind;
    AssignDrawn(entry->time_, entry->ended_ ? entry->duration_ : 0.0);
    // Called once the time and ended flag are settled, so the handler sees the finished state.
    // After it, nothing but the locally held entry may be touched until the loop has tested self
    // again.
    Complete(*entry);
    // A zero-length loop completes once per update, not endlessly.
    if (!entry->ended_ && entry->duration_ <= 0) return;
  }
}

void SkeletonView::Complete(TrackEntry& entry) {
  // A copy: the handler may replace itself.
  const TrackEntry::CompleteHandler handler = entry.complete_;
  if (handler) handler(entry);
}

}  // namespace engine
