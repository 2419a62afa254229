/*
 * Decides whether a component may receive events: a Behaviour by its own active and enabled state,
 * any other component by its object's active state.
 */
#include "engine/ui/event_dispatch.h"

#include "engine/scene/behaviour.h"

namespace engine {

bool ReceivesEvents(const Component& component) {
  if (auto* behaviour = dynamic_cast<const Behaviour*>(&component)) {
    return behaviour->isActiveAndEnabled();
  }
  return component.gameObject().activeInHierarchy();
}

}  // namespace engine
