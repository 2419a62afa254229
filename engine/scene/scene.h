#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/time/routine_scheduler.h"

namespace engine {

// The one scene: it owns its root objects, drives the behaviours' lifecycle and runs the frame
// duties the frame loop calls. Main thread only.
class Scene {
 public:
  // Process-wide; always exists.
  static Scene& Active();

  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Moves a detached root into the scene, last among the roots; Awake and OnEnable run for what
  // is active.
  GameObject* AddRoot(std::unique_ptr<GameObject> object);
  std::vector<GameObject*> roots() const;
  // Destroys every object at once, running OnDisable and OnDestroy (tests and shutdown).
  void Clear();

  // Frame duties, in the order the frame loop calls them.
  void RunStarts();
  void RunUpdates();
  void RunRoutines();
  void RunLateUpdates();
  void FlushDestroyQueue();
  void RunGUI();
  void RunApplicationQuit();

  RoutineScheduler& routines() { return routines_; }

 private:
  friend class Behaviour;
  friend class GameObject;
  friend class Transform;
  friend void Destroy(Object* object);
  friend void DestroyImmediate(Object* object);

  Scene() = default;

  // Brings the behaviours' lifecycle in line with where they now are: Awake, OnEnable and
  // OnDisable run as needed, and routines stop where the object is no longer active. Hooks may
  // change the hierarchy; every step re-reads the current state.
  void Reconcile(Behaviour& behaviour);
  // Awake has run or may run: attached to an object active in the scene, and not being
  // destroyed.
  static bool IsActiveInScene(const Behaviour& behaviour);
  RoutineId StartRoutine(Behaviour& behaviour, Routine routine);
  void ReconcileHierarchy(GameObject& root);
  static std::vector<Ref<Behaviour>> BehavioursIn(const GameObject& root);

  bool CanDestroy(const Object& object) const;
  void QueueDestroy(Object& object);
  void DestroyNow(Object& object);
  static void MarkDestroying(GameObject& object);
  void DestroyHierarchyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void RunDestroyHooks(const std::vector<Ref<Behaviour>>& behaviours);

  void AddLive(Behaviour& behaviour);
  void RemoveLive(Behaviour& behaviour);
  // Calls hook on each behaviour live when the phase began that is still live (and started,
  // with onlyStarted), in creation order.
  template <class Hook>
  void ForEachLive(bool onlyStarted, Hook&& hook);

  std::vector<std::unique_ptr<GameObject>> roots_;
  // Behaviours between OnEnable and OnDisable, by ascending instance id (creation order).
  std::vector<Behaviour*> live_;
  // Reused by every phase, so a steady frame does not allocate.
  std::vector<ObjectId> phaseSnapshot_;
  std::vector<ObjectId> destroyQueue_;
  std::vector<ObjectId> destroyBatch_;
  RoutineScheduler routines_;
};

// Destroys a GameObject (with its children) or a component at the end of the frame's update
// phases; until then it stays alive. Destroying twice, or nullptr, is harmless. A Transform goes
// only with its object; a detached root belongs to its owner.
void Destroy(Object* object);
// The same, at once.
void DestroyImmediate(Object* object);

// A deep copy of original and its children (from a template or a live object), named
// original's name + "(Clone)". Handles inside the copy that point into the copied hierarchy are
// remapped to the copies; others keep their target. The copy goes under parent, else becomes a
// root of the scene; its hooks then run as for a new object. With worldPositionStays, or without
// a parent, it takes original's world position and rotation; else original's local ones.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// Copies the component's object; returns the copy's counterpart of the component.
Component* InstantiateComponent(const Component& original, Transform* parent);
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& component,
                                                        Transform* parent = nullptr) {
  return static_cast<T*>(InstantiateComponent(component, parent));
}

}  // namespace engine
