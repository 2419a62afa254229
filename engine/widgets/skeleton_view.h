#pragma once

// Sections: TrackEntry · SkeletonView.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/draw_changes.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "engine/widgets/skeleton.h"

namespace engine {

// ---- TrackEntry ---------------------------------------------------------------------------------

// One animation queued or playing on a track of a SkeletonView. Shared by the view and whoever
// queued it: the view lets go of it when its track is cleared, when it is replaced, or when the
// view dies, and from then on it never completes.
class TrackEntry {
 public:
  using CompleteHandler = std::function<void(TrackEntry& entry)>;

  const std::string& animationName() const { return animationName_; }
  float duration() const { return duration_; }
  bool loop() const { return loop_; }
  // Seconds it waits, once it is its track's current entry, before it plays.
  float delay() const { return delay_; }
  int trackIndex() const { return trackIndex_; }

  // Seconds into the current pass; 0 while it waits.
  float time() const { return static_cast<float>(time_); }
  // Queued behind another entry, or current and still in its delay.
  bool waiting() const { return !started_; }
  // Reached its end: a non-looping one at its end, a looping one at the loop end where an entry
  // queued behind it took over. It stays current until another one starts.
  bool ended() const { return ended_; }

  // Runs in the view's update when a pass ends: once for a non-looping entry, at the end of
  // every loop for a looping one. It replaces the previous handler. The entry owns the handler,
  // so the handler reaches the entry through its argument, never through a captured shared_ptr.
  void SetComplete(CompleteHandler handler) { complete_ = std::move(handler); }

 private:
  friend class SkeletonView;

  TrackEntry(std::string animationName, float duration, bool loop, float delay, int trackIndex)
      : animationName_(std::move(animationName)),
        duration_(duration),
        loop_(loop),
        delay_(delay),
        trackIndex_(trackIndex),
        delayLeft_(delay) {}

  std::string animationName_;
  float duration_;
  bool loop_;
  float delay_;
  int trackIndex_;

  double delayLeft_;
  double time_ = 0;
  bool started_ = false;
  bool ended_ = false;
  CompleteHandler complete_;
};

// ---- SkeletonView -------------------------------------------------------------------------------

// An animation known to a SkeletonView by name, for a view without a skeleton.
struct SkeletonAnimation {
  std::string name;
  float duration = 0;  // seconds
};

// Plays a skeleton's animations on numbered tracks and poses the skeleton from them; without a
// skeleton, animations known by name with their durations keep time all the same. Each
// track has a current entry and a queue behind it: a queued entry becomes current when the one
// before it ends (a looping one ends at its next loop end), and then waits its delay before it
// plays; time left over in the frame carries on into it. Completion handlers run on the main
// thread in the view's update, which runs on scaled time while the view is enabled and active.
//
// It draws the skeleton, so it is a graphic, and switching it off stops both drawing and time.
// It is no pointer target unless told. Main thread only.
class SkeletonView : public Cloneable<SkeletonView, Graphic> {
 public:
  SkeletonView();
  // Copies the authored state (graphic fields, skeleton, animations, starting animation); no
  // tracks.
  SkeletonView(const SkeletonView& other);

  // May be empty. Its animations take the place of those added with AddAnimationData.
  const Ref<Skeleton>& skeleton() const { return skeleton_; }
  void SetSkeleton(Ref<Skeleton> skeleton) { AssignDrawn(skeleton_, std::move(skeleton)); }
  // The setup pose with each track's current entry applied over it, in track order (an entry
  // in its delay at its start), into `pose`; false, leaving it alone, without a live skeleton.
  bool PoseInto(SkeletonPose& pose) const;

  // A second animation of the same name takes the earlier one's place.
  void AddAnimationData(std::string name, float duration);
  const std::vector<SkeletonAnimation>& animations() const { return animations_; }
  // From the skeleton when there is one.
  std::optional<float> FindDuration(std::string_view name) const;

  // Set on track 0 when the view first sits in an active hierarchy; "" for none.
  const std::string& startingAnimation() const { return startingAnimation_; }
  bool startingLoop() const { return startingLoop_; }
  void SetStartingAnimation(std::string name, bool loop);

  // Plays the animation on the track at once: the current entry and the queue are dropped
  // without completing. nullptr for an unknown name (logged as a warning); the track stays.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
  // Queues the animation behind the track's last entry, or makes it current on an empty track,
  // where it waits its delay first (a negative delay counts as 0). nullptr for an unknown name
  // (logged as a warning).
  std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop,
                                           float delay);
  // Drops the current entry and the queue without completing them.
  void ClearTrack(int track);
  void ClearTracks();
  // nullptr for an empty track.
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::deque<std::shared_ptr<TrackEntry>> queued;
  };

  // nullptr, logged, for an unknown name.
  std::shared_ptr<TrackEntry> NewEntry(int track, std::string_view name, bool loop, float delay);
  Track& TrackAt(int track);
  // One without a delay plays at once.
  static void MakeCurrent(Track& track, std::shared_ptr<TrackEntry> entry);
  // Plays the track's entries for `seconds`. A completion handler may change any track or
  // destroy the view, so the track is looked up afresh after each one.
  void AdvanceTrack(std::size_t index, double seconds, const Ref<SkeletonView>& self);
  static void Complete(TrackEntry& entry);

  Ref<Skeleton> skeleton_;
  std::vector<SkeletonAnimation> animations_;
  std::string startingAnimation_;
  bool startingLoop_ = false;
  std::vector<Track> tracks_;
};

}  // namespace engine
