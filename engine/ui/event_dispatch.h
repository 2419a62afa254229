#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/guarded.h"
#include "engine/scene/object.h"

namespace engine {

// Whether the component may receive events now (see event_handlers.h).
bool ReceivesEvents(const Component& component);

// Calls call(handler) on each component of `object` implementing Handler that receives events,
// in component order; a handler that throws is logged and the others still run. Handlers may
// destroy or deactivate anything. True when there was at least one handler.
template <class Handler, class Call>
bool ExecuteEvent(GameObject& object, Call&& call) {
  std::vector<Ref<Component>> handlers;
  for (Component* component : object.GetComponents<Component>()) {
    if (dynamic_cast<Handler*>(component) && ReceivesEvents(*component)) {
      handlers.emplace_back(component);
    }
  }
  for (const Ref<Component>& handle : handlers) {
    Component* component = handle.get();
    if (!component || !ReceivesEvents(*component)) continue;
    Guarded([&] { call(*dynamic_cast<Handler*>(component)); });
  }
  return !handlers.empty();
}

// `from` or its nearest ancestor with a component implementing Handler that receives events.
template <class Handler>
GameObject* FindEventHandler(GameObject* from) {
  for (Transform* at = from ? &from->transform() : nullptr; at; at = at->parent()) {
    for (Component* component : at->gameObject().GetComponents<Component>()) {
      if (dynamic_cast<Handler*>(component) && ReceivesEvents(*component)) {
        return &at->gameObject();
      }
    }
  }
  return nullptr;
}

// Sends the event to FindEventHandler<Handler>(from); answers that object, or nullptr.
template <class Handler, class Call>
GameObject* ExecuteEventUpwards(GameObject* from, Call&& call) {
  GameObject* handler = FindEventHandler<Handler>(from);
  if (!handler) return nullptr;
  Ref<GameObject> handle(handler);
  ExecuteEvent<Handler>(*handler, call);
  return handle.get();
}

}  // namespace engine
