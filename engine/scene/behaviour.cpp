#include "engine/scene/behaviour.h"

#include "engine/scene/scene.h"

namespace engine {

Behaviour::~Behaviour() {
  // The destruction path has normally done this; an object dropped without it (a template that
  // was once in the scene) must not leave a dangling entry behind.
  Scene& scene = Scene::Active();
  if (live_) scene.RemoveLive(*this);
  scene.routines().StopAll(objectId());
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene::Active().Reconcile(*this);
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  return Scene::Active().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
  Scene::Active().routines().Stop(objectId(), id);
}

void Behaviour::StopAllRoutines() {
  Scene::Active().routines().StopAll(objectId());
}

}  // namespace engine
