/*
 * Keeps one process-wide table with a list of callbacks for each frame phase. Add appends under a
 * fresh id, Run calls a list in order, and Remove searches the lists for the id. A removed hook is
 * first flagged and then erased, at once or after the running phase, because erasing during the
 * loop would shift the indices it counts by.
 */
#include "engine/time/frame_hooks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/guarded.h"

namespace engine {
namespace {

struct Hook {
  HookId id;
  std::function<void()> run;
  bool removed = false;
};

// Hooks live behind pointers so one that runs stays in place while others are added.
using HookList = std::vector<std::unique_ptr<Hook>>;

struct HookTable {
  std::array<HookList, kFramePhaseCount> phases;
  std::uint64_t nextId = 1;
  // The phase whose hooks are running; removals there are compacted after the phase.
  const HookList* running = nullptr;
};

HookTable& Table() {
  static HookTable table;
  return table;
}

void DropRemoved(HookList& list) {
  std::erase_if(list, [](const std::unique_ptr<Hook>& hook) { return hook->removed; });
}

}  // namespace

HookId FrameHooks::Add(FramePhase phase, std::function<void()> hook) {
  HookTable& table = Table();
  HookId id{table.nextId++};
  table.phases[static_cast<std::size_t>(phase)].push_back(
      std::make_unique<Hook>(Hook{id, std::move(hook)}));
  return id;
}

void FrameHooks::Remove(HookId id) {
  HookTable& table = Table();
  for (HookList& list : table.phases) {
    for (std::unique_ptr<Hook>& hook : list) {
      if (hook->id != id) continue;
      hook->removed = true;
      // Erasing invalidates the inner loop's iterators, so the return must follow directly.
      if (&list != table.running) DropRemoved(list);
      return;
    }
  }
}

void FrameHooks::Run(FramePhase phase) {
  HookTable& table = Table();
  HookList& list = table.phases[static_cast<std::size_t>(phase)];
  const HookList* outer = std::exchange(table.running, &list);
  std::size_t addedBefore = list.size();
  for (std::size_t i = 0; i < addedBefore; ++i) {
    Hook& hook = *list[i];
    if (!hook.removed) Guarded(hook.run);
  }
  table.running = outer;
  // A hook may run its own phase again; the outer call then still walks this list and compacts it
  // when it ends.
  if (table.running != &list) DropRemoved(list);
}

}  // namespace engine
