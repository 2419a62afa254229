/*
 * Runs coroutines across frames by keeping their handles in a list sorted by id. Start resumes a
 * new routine at once, and ResumeReady later resumes those whose recorded wait is over. A finished
 * or stopped routine has its handle emptied once it is suspended, while the entry itself stays
 * until executingDepth_ is back to zero, since running code further up the stack still uses
 * indices into the list.
 */
#include "engine/time/routine_scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/scene/guarded.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Frame times are sums of deltas; a wait that is due within this margin counts as over.
constexpr double kTimeMargin = 1e-6;

}  // namespace

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

RoutineId RoutineScheduler::Start(ObjectId owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  RoutineId id{nextId_++};
  entries_.push_back({id, owner, handle});
  // A routine that finishes here may already have lost its entry on return, so the id comes from
  // the local copy.
  Resume(entries_.size() - 1);
  return id;
}

void RoutineScheduler::Stop(ObjectId owner, RoutineId id) {
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), id.value,
                       [](const Entry& e, std::uint64_t value) { return e.id.value < value; });
  if (it == entries_.end() || it->id != id || it->owner != owner) return;
  StopEntry(static_cast<std::size_t>(it - entries_.begin()));
  CompactIfIdle();
}

void RoutineScheduler::StopAll(ObjectId owner) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].owner == owner) StopEntry(i);
  }
  CompactIfIdle();
}

void RoutineScheduler::Clear() {
  for (std::size_t i = 0; i < entries_.size(); ++i) StopEntry(i);
  CompactIfIdle();
}

void RoutineScheduler::ResumeReady() {
  ++executingDepth_;
  std::size_t startedBefore = entries_.size();
  for (std::size_t i = 0; i < startedBefore; ++i) {
    Entry& entry = entries_[i];
    // An executing entry is met when a routine itself calls ResumeReady; resuming a coroutine that
    // is not suspended is undefined.
    if (!entry.handle || entry.executing) continue;
    if (!Object::Resolve(entry.owner)) {
      DestroyFrame(i);
      continue;
    }
    // A wait condition that throws ends its routine, as a throwing body does.
    bool over = false;
    bool failed = true;
    Guarded([&] {
      over = WaitIsOver(entry.handle.promise().wait);
      failed = false;
    });
    if (failed) {
      DestroyFrame(i);
    } else if (over) {
      Resume(i);
    }
  }
  --executingDepth_;
  CompactIfIdle();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  const Entry* entry = FindEntry(id);
  return entry && entry->handle && !entry->stopRequested;
}

std::size_t RoutineScheduler::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const Entry& e) { return e.handle && !e.stopRequested; }));
}

void RoutineScheduler::Resume(std::size_t index) {
  // Copied out because the body may start routines, and the growing vector would leave a reference
  // into it dangling.
  Routine::Handle handle = entries_[index].handle;
  entries_[index].executing = true;
  ++executingDepth_;
  handle.resume();
  --executingDepth_;
  entries_[index].executing = false;
  // Taken before DestroyFrame, which destroys the promise holding the exception.
  if (std::exception_ptr failure = std::exchange(handle.promise().failure, nullptr)) {
    Guarded([&] { std::rethrow_exception(failure); });
  }
  if (handle.done() || entries_[index].stopRequested) DestroyFrame(index);
  CompactIfIdle();
}

void RoutineScheduler::StopEntry(std::size_t index) {
  Entry& entry = entries_[index];
  if (!entry.handle) return;
  // A coroutine may only be destroyed while suspended, so a running one is flagged and Resume
  // destroys it.
  if (entry.executing) {
    entry.stopRequested = true;
  } else {
    DestroyFrame(index);
  }
}

void RoutineScheduler::DestroyFrame(std::size_t index) {
  // Cleared first: the frame's locals may stop routines while they are destroyed.
  Routine::Handle handle = std::exchange(entries_[index].handle, {});
  if (handle) handle.destroy();
}

bool RoutineScheduler::WaitIsOver(const RoutineWait& wait) const {
  // A wait begun in frame 10 is not over in frame 10, even for zero seconds; frame 11 is the
  // earliest.
  if (Time::frameCount() <= wait.suspendedInFrame) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::NextFrame:
      return true;
    case RoutineWait::Kind::ScaledTime:
      // With until at 3.5, a time of 3.4999995 already counts, as the margin lifts it to
      // 3.5000005.
      return Time::timeAsDouble() + kTimeMargin >= wait.until;
    case RoutineWait::Kind::UnscaledTime:
      return Time::unscaledTimeAsDouble() + kTimeMargin >= wait.until;
    case RoutineWait::Kind::Condition:
      // An empty condition counts as met, since calling an empty std::function throws.
      return !wait.condition || wait.condition();
  }
  return false;
}

void RoutineScheduler::CompactIfIdle() {
  if (executingDepth_ > 0) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

const RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineId id) const {
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), id.value,
                       [](const Entry& e, std::uint64_t value) { return e.id.value < value; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

}  // namespace engine
