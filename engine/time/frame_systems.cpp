#include "engine/time/frame_systems.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/scene/guarded.h"

namespace engine {
namespace {

std::vector<FrameSystems::Update>& SystemsOf(FramePhase phase) {
  static std::array<std::vector<FrameSystems::Update>, kFramePhaseCount> systems;
  return systems[static_cast<std::size_t>(phase)];
}

}  // namespace

void FrameSystems::Register(FramePhase phase, Update update) {
  std::vector<Update>& systems = SystemsOf(phase);
  if (std::find(systems.begin(), systems.end(), update) == systems.end()) {
    systems.push_back(update);
  }
}

void FrameSystems::Run(FramePhase phase) {
  const std::vector<Update>& systems = SystemsOf(phase);
  // By index: a system may register another one, which waits for the next frame.
  const std::size_t registeredBefore = systems.size();
  for (std::size_t i = 0; i < registeredBefore; ++i) Guarded(systems[i]);
}

}  // namespace engine
