#pragma once

#include "engine/scene/component.h"
#include "engine/time/routine.h"

namespace engine {

// A component with an enabled flag and lifecycle hooks, called by the scene:
// - Awake once, when it first sits in an active hierarchy of the scene (when added or
//   instantiated if its object is active, else at the first activation; never if never active).
// - OnEnable each time it becomes enabled and active in the hierarchy; OnDisable each time it
//   stops being so, also just before its destruction.
// - Start once, before its first Update, in the start phase of the first frame that begins
//   after it was first enabled (one enabled during a frame, in any phase, starts next frame).
// - Update, LateUpdate and OnGUI every frame while enabled and active, in creation order,
//   once started.
// - OnDestroy when it is really destroyed, if its Awake ran.
// No hook runs while its object is outside the scene (a template).
class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // True between its OnEnable and its OnDisable.
  bool isActiveAndEnabled() const { return live_; }

  // Starts a routine owned by this behaviour. It stops when the behaviour is destroyed, when its
  // object becomes inactive in the hierarchy, or when asked; disabling the behaviour does not
  // stop it. Refused (empty id) while the object is not active in the scene.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 protected:
  Behaviour() = default;
  // Copies the authored state (the enabled flag); the copy's lifecycle starts afresh.
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Scene;

  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // between OnEnable and OnDisable
  bool started_ = false;
  // The frame during which it last became enabled before it started; Start waits for a later one.
  int enabledInFrame_ = 0;
};

}  // namespace engine
