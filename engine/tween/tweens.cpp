/*
 * Holds tweens and delayed calls in one vector and advances them once per update, in start order.
 * The public calls build an Entry and pass it through Start to the Runner, or select entries to
 * kill or count with a predicate. In an update, Step drops entries whose target or owner died,
 * then checks whether a call is due or lets Advance write the tween's value. A finished entry is
 * marked killed before its callback runs. Times come from the frame's Time values through Now, so
 * entries on the same clock agree within a frame.
 */
#include "engine/tween/tweens.h"

// Sections: Runner (the store and the update) · Tweens (the public calls).

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/guarded.h"
#include "engine/time/frame_systems.h"
#include "engine/time/time.h"
#include "engine/tween/alpha_target.h"

namespace engine {
namespace {

// Times that went through sums of frame deltas count as reached within this margin.
constexpr double kTimeMargin = 1e-6;

}  // namespace

// ---- Runner -------------------------------------------------------------------------------------

// Owns the entries in start order. Killed entries stay in place, marked, until no update runs,
// so indices hold while callbacks start and kill tweens.
class Tweens::Runner {
 public:
  void Reserve(std::size_t capacity) { entries_.reserve(capacity); }
  std::size_t capacity() const { return entries_.capacity(); }

  TweenId Add(Entry entry) {
    // Counting starts at 1, which leaves 0 for the empty TweenId.
    entry.id = TweenId{nextId_++};
    entries_.push_back(std::move(entry));
    return entries_.back().id;
  }

  template <class Predicate>
  void KillIf(Predicate&& matches) {
    for (Entry& entry : entries_) {
      if (entry.killed || !matches(entry)) continue;
      entry.killed = true;
      // Releases what the callback captured now instead of at the next compaction.
      entry.onEnd = nullptr;
    }
    // Does nothing when the kill comes from a callback; Update compacts once its loop is done.
    CompactIfIdle();
  }

  template <class Predicate>
  std::size_t CountLive(Predicate&& matches) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [&](const Entry& entry) { return IsLive(entry) && matches(entry); }));
  }

  void Update() {
    if (updating_) {
      ReportMisuse("Tweens::Update called while tweens update");
      return;
    }
    updating_ = true;
    // Fixed up front, so entries added by callbacks lie beyond the loop and wait for the next
    // update.
    const std::size_t startedBefore = entries_.size();
    for (std::size_t i = 0; i < startedBefore; ++i) {
      // An entry killed by an earlier callback in this same pass is skipped here.
      if (!entries_[i].killed) Step(i);
    }
    updating_ = false;
    CompactIfIdle();
  }

 private:
  static bool IsLive(const Entry& entry) {
    // An empty owner is accepted, as entries started outside a TweenSet have none.
    return !entry.killed && Object::Resolve(entry.target) &&
           (entry.owner == ObjectId{} || Object::Resolve(entry.owner));
  }

  // The entry may move while its callbacks run, so it is re-read by index after each one.
  void Step(std::size_t index) {
    if (!IsLive(entries_[index])) {
      entries_[index].killed = true;
      entries_[index].onEnd = nullptr;
      return;
    }
    bool ended = entries_[index].isCall ? CallIsDue(entries_[index]) : Advance(entries_[index]);
    Entry& entry = entries_[index];
    if (!ended || entry.killed) return;
    // Moved out first, because the callback may start tweens and relocate the vector, or kill
    // entries and clear their callbacks, while it is still running.
    std::function<void()> onEnd = std::move(entry.onEnd);
    // Marked before the call, so inside its own callback the entry no longer counts as running and
    // a set can be played again.
    entry.killed = true;
    // An exception escaping from here would leave updating_ true, and later updates would be
    // refused.
    if (onEnd) Guarded(onEnd);
  }

  // Ten deltas of 0.1 add up to slightly less than 1; the margin lets a call due at 1 run in that
  // frame instead of one later.
  static bool CallIsDue(const Entry& entry) { return Now(entry.mode) + kTimeMargin >= entry.begin; }

  // Writes the tween's value for the current time; true once a tween without a period ended.
  static bool Advance(Entry& entry) {
    double elapsed = Now(entry.mode) - entry.begin;
    if (elapsed + kTimeMargin < 0) return false;
    if (entry.period > 0) {
      // With a period of 2 and 5 seconds elapsed, the cycle is 2 and 1 second of it has passed.
      auto cycle = static_cast<std::int64_t>(std::floor((elapsed + kTimeMargin) / entry.period));
      if (cycle > entry.cycle) {
        // A frame can jump over the end of a cycle. Without this write, an item with a delay would
        // wait through it at a partial value. If several cycles were skipped, the end is still
        // written once.
        if (!entry.endWritten) Write(entry, 1);
        entry.cycle = cycle;
        entry.endWritten = false;
      }
      elapsed -= static_cast<double>(cycle) * entry.period;
    }
    double local = elapsed - entry.delay;
    if (local + kTimeMargin < 0) return false;
    // Durations are at least 0 when entries are built, and a duration of 0 ends here, so the
    // division below does not meet it.
    if (local + kTimeMargin >= entry.duration) {
      // Writing the end once per cycle leaves the property free for a later item of the group that
      // moves it too.
      if (!entry.endWritten) Write(entry, 1);
      entry.endWritten = true;
      // A tween with a period stays in the store until it is killed or its target or owner dies.
      return entry.period <= 0;
    }
    Write(entry, local / entry.duration);
    return false;
  }

  // Property writes run no game code, so the entry stays in place.
  static void Write(const Entry& entry, double progress) {
    // The cast holds because tweens are started with the id of a GameObject, and Step has just
    // checked that it resolves. Calls may name other objects, but they do not get here.
    auto* object = static_cast<GameObject*>(Object::Resolve(entry.target));
    // The end is written exactly, whatever rounding the ease does.
    Vector3 value = progress >= 1
                        ? entry.to
                        : entry.from + (entry.to - entry.from) *
                                           Evaluate(entry.ease, static_cast<float>(progress));
    Transform& transform = object->transform();
    switch (entry.property) {
      case TweenProperty::LocalPosition:
        transform.SetLocalPosition(value);
        break;
      case TweenProperty::LocalScale:
        transform.SetLocalScale(value);
        break;
      case TweenProperty::LocalX: {
        // The current y and z are read back, so other changes to them survive.
        Vector3 position = transform.localPosition();
        position.x = value.x;
        transform.SetLocalPosition(position);
        break;
      }
      case TweenProperty::Alpha:
        // Without an AlphaTarget nothing is written, yet the tween runs its time and completes.
        if (auto* target = object->GetComponent<AlphaTarget>()) target->SetAlpha(value.x);
        break;
    }
  }

  void CompactIfIdle() {
    // Erasing keeps the order of the remaining entries, and with it the start order.
    if (!updating_) std::erase_if(entries_, [](const Entry& entry) { return entry.killed; });
  }

  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  bool updating_ = false;
};

// ---- Tweens -------------------------------------------------------------------------------------

Tweens::Runner& Tweens::runner() {
  static Runner runner;
  // Before the first tween or call there is nothing to update.
  static const bool registered = [] {
    // Initialising a static makes this run once, on the first use of the runner, which may be
    // Init.
    FrameSystems::Register(FramePhase::Tweens, &Tweens::Update);
    return true;
  }();
  (void)registered;
  return runner;
}

void Tweens::Init(std::size_t capacity) {
  runner().Reserve(capacity);
}

void Tweens::Update() {
  runner().Update();
}

TweenId Tweens::DelayedCall(const Object& target, double seconds, TimeMode mode,
                            std::function<void()> call) {
  Entry entry;
  entry.isCall = true;
  entry.target = target.objectId();
  entry.mode = mode;
  // Negative seconds count as 0, which makes the call due at the next update.
  entry.begin = Now(mode) + std::max(seconds, 0.0);
  entry.onEnd = std::move(call);
  return Start(std::move(entry));
}

TweenId Tweens::MoveLocalX(Transform& transform, float from, float to, float seconds, Ease ease,
                           std::function<void()> onComplete, TimeMode mode) {
  // Written now because the first update may come later, and the object would show its old x until
  // then.
  Vector3 position = transform.localPosition();
  position.x = from;
  transform.SetLocalPosition(position);

  Entry entry;
  entry.target = transform.gameObject().objectId();
  entry.mode = mode;
  entry.begin = Now(mode);
  entry.duration = std::max(seconds, 0.0f);
  entry.property = TweenProperty::LocalX;
  entry.from.x = from;
  entry.to.x = to;
  entry.ease = ease;
  entry.onEnd = std::move(onComplete);
  return Start(std::move(entry));
}

bool Tweens::IsRunning(TweenId id) {
  // Also false when the target or owner has died, even if no update has dropped the entry yet.
  return runner().CountLive([&](const Entry& entry) { return entry.id == id; }) > 0;
}

void Tweens::Kill(TweenId id) {
  runner().KillIf([&](const Entry& entry) { return entry.id == id; });
}

// Matches the target alone. Tweens played by a TweenSet name the object they move, so passing the
// set does not stop them; KillOwnedBy does.
void Tweens::Kill(const Object& target) {
  runner().KillIf([id = target.objectId()](const Entry& entry) { return entry.target == id; });
}

void Tweens::KillTweens(const Object& target) {
  runner().KillIf(
      [id = target.objectId()](const Entry& entry) { return !entry.isCall && entry.target == id; });
}

void Tweens::KillDelayedCalls(const Object& target) {
  runner().KillIf(
      [id = target.objectId()](const Entry& entry) { return entry.isCall && entry.target == id; });
}

void Tweens::KillAll() {
  runner().KillIf([](const Entry&) { return true; });
}

std::size_t Tweens::runningCount() {
  return runner().CountLive([](const Entry&) { return true; });
}

std::size_t Tweens::capacity() {
  return runner().capacity();
}

TweenId Tweens::Start(Entry entry) {
  // Stores the entry without running anything, so a caller can finish its own bookkeeping before
  // the first callback.
  return runner().Add(std::move(entry));
}

void Tweens::KillOwnedBy(const Object& owner) {
  runner().KillIf([id = owner.objectId()](const Entry& entry) { return entry.owner == id; });
}

bool Tweens::IsAnyTweenOwnedBy(const Object& owner) {
  return runner().CountLive([id = owner.objectId()](const Entry& entry) {
    // Calls are left out, so a set that is just waiting for its completion call does not count as
    // playing.
    return !entry.isCall && entry.owner == id;
  }) > 0;
}

double Tweens::Now(TimeMode mode) {
  return mode == TimeMode::Scaled ? Time::timeAsDouble() : Time::unscaledTimeAsDouble();
}

}  // namespace engine
