#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/object.h"
#include "engine/time/routine.h"

namespace engine {

// The running routines of every behaviour, resumed in start order in the frame's routines phase.
// Owns their coroutine frames: a routine's frame is destroyed when it finishes or is stopped.
// A routine that is executing when it is stopped (it stopped itself, or destroyed its owner) is
// destroyed as soon as it suspends.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine up to its first suspension. The id stays valid (not running) if it
  // finished in that first run.
  RoutineId Start(ObjectId owner, Routine routine);
  // Only the owner's own routines are stopped.
  void Stop(ObjectId owner, RoutineId id);
  void StopAll(ObjectId owner);
  // Stops everything (the scene is being cleared).
  void Clear();

  // The routines phase: resumes each routine, started before this call, whose wait is over.
  void ResumeReady();

  bool IsRunning(RoutineId id) const;
  std::size_t runningCount() const;

 private:
  struct Entry {
    RoutineId id;
    ObjectId owner;
    // Empty once finished or stopped; the entry is then dropped at the next compaction.
    Routine::Handle handle;
    bool executing = false;
    bool stopRequested = false;
  };

  void Resume(std::size_t index);
  void StopEntry(std::size_t index);
  void DestroyFrame(std::size_t index);
  bool WaitIsOver(const RoutineWait& wait) const;
  // Entries are only erased while no routine executes, so indices stay valid across resumes.
  void CompactIfIdle();
  const Entry* FindEntry(RoutineId id) const;

  std::vector<Entry> entries_;  // ascending ids
  std::uint64_t nextId_ = 1;
  int executingDepth_ = 0;
};

}  // namespace engine
