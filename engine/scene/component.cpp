/*
 * Reaches the owning object through a pointer that is null until attachment: gameObject and
 * transform assert it, while IsInScene answers false.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"

namespace engine {

GameObject& Component::gameObject() const {
  assert(gameObject_ && "a component's object is set when it is attached");
  return *gameObject_;
}

Transform& Component::transform() const {
  return gameObject().transform();
}

bool Component::IsInScene() const {
  return gameObject_ && gameObject_->IsInScene();
}

}  // namespace engine
