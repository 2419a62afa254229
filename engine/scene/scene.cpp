/*
 * Keeps each behaviour's lifecycle in step with the object tree and runs hooks over the behaviours
 * that are live. Changes to the tree end in Reconcile, which compares the wanted state with the
 * recorded flags and calls whichever hooks are due. The frame phases walk the sorted live list
 * through a snapshot of ids, while destruction marks a whole subtree first, then runs its hooks,
 * then frees it. Because a hook can re-enter the scene, flags are set before the hook they belong
 * to, and handles or ids are used to find out what survived.
 */
#include "engine/scene/scene.h"

// Sections: roots · lifecycle · destruction · frame duties · Instantiate.

#include <algorithm>

#include "engine/gui/gui.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/draw_changes.h"
#include "engine/scene/guarded.h"
#include "engine/time/time.h"

namespace engine {

Scene& Scene::Active() {
  static Scene* scene = new Scene();  // outlives every static that may hold objects
  return *scene;
}

// ---- roots --------------------------------------------------------------------------------------

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object) {
  if (!object || object->parent_ || object->inScene_) {
    ReportMisuse("AddRoot: needs a detached root");
    return nullptr;
  }
  GameObject* added = object.get();
  // The hooks run below may destroy the new root; the handle then yields nullptr instead of a
  // dangling pointer.
  Ref<GameObject> handle(added);
  roots_.push_back(std::move(object));
  DrawChanges::Note();
  // Must come before the reconcile, since IsActiveInScene reads inScene_ and would otherwise find
  // nothing to awaken.
  added->SetInScene(true);
  ReconcileHierarchy(*added);
  return handle.get();
}

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const std::unique_ptr<GameObject>& root : roots_) out.push_back(root.get());
  return out;
}

void Scene::Clear() {
  // The loop below destroys the roots with everything under them, so pending requests have nothing
  // left to do.
  destroyQueue_.clear();
  // A root that is already being destroyed called this from its own destruction hooks.
  while (!roots_.empty() && !roots_.front()->destroying_) DestroyHierarchyNow(*roots_.front());
  routines_.Clear();
}

// ---- lifecycle ----------------------------------------------------------------------------------

bool Scene::IsActiveInScene(const Behaviour& behaviour) {
  // The destroying_ flags count as inactive. Once they are set, Reconcile turns a live behaviour
  // off and can never turn it on again.
  const GameObject* object = behaviour.gameObject_;
  return object && !behaviour.destroying_ && !object->destroying_ && object->inScene_ &&
         object->activeInHierarchy();
}

void Scene::Reconcile(Behaviour& behaviour) {
  Ref<Behaviour> handle(&behaviour);
  // Routines depend on the object being active, not on enabled_: disabling only the behaviour
  // leaves its routines running.
  if (!IsActiveInScene(behaviour)) routines_.StopAll(behaviour.objectId());
  if (IsActiveInScene(behaviour) && !behaviour.awoken_) {
    // Set before the call, so a Reconcile triggered from inside Awake does not run Awake a second
    // time.
    behaviour.awoken_ = true;
    Guarded([&] { behaviour.Awake(); });
    if (!handle) return;
  }
  // Evaluated after Awake, which may have disabled the behaviour or deactivated its object;
  // OnEnable is then skipped.
  bool shouldBeLive = behaviour.enabled_ && IsActiveInScene(behaviour);
  if (shouldBeLive == behaviour.live_) return;
  // Recorded before the hook, so a nested Reconcile sees the new state and calls only the opposite
  // hook if the state changes again.
  behaviour.live_ = shouldBeLive;
  DrawChanges::Note();
  if (shouldBeLive) {
    // Until Start has run, each enabling renews the frame number, which postpones Start to a later
    // frame.
    if (!behaviour.started_) behaviour.enabledInFrame_ = Time::frameCount();
    AddLive(behaviour);
    Guarded([&] { behaviour.OnEnable(); });
  } else {
    RemoveLive(behaviour);
    Guarded([&] { behaviour.OnDisable(); });
  }
}

void Scene::ReconcileHierarchy(GameObject& root) {
  // The list is fixed before the first hook runs, so hooks can add, move or destroy components
  // without disturbing the loop.
  for (const Ref<Behaviour>& handle : BehavioursIn(root)) {
    if (Behaviour* behaviour = handle.get()) Reconcile(*behaviour);
  }
}

std::vector<Ref<Behaviour>> Scene::BehavioursIn(const GameObject& root) {
  std::vector<Ref<Behaviour>> found;
  for (Behaviour* behaviour : root.GetComponentsInChildren<Behaviour>(true)) {
    found.emplace_back(behaviour);
  }
  return found;
}

RoutineId Scene::StartRoutine(Behaviour& behaviour, Routine routine) {
  if (!IsActiveInScene(behaviour)) {
    ReportMisuse("StartRoutine: the behaviour's object is not active in the scene");
    return {};
  }
  return routines_.Start(behaviour.objectId(), std::move(routine));
}

void Scene::AddLive(Behaviour& behaviour) {
  // Keeps the list sorted by instance id, so a re-enabled behaviour returns to its old place:
  // enabling 5 among 3 and 8 gives 3, 5, 8. The search reads every pointer it meets, so a
  // behaviour has to leave the list before its memory goes.
  auto at = std::lower_bound(live_.begin(), live_.end(), behaviour.GetInstanceID(),
                             [](const Behaviour* b, int id) { return b->GetInstanceID() < id; });
  live_.insert(at, &behaviour);
}

void Scene::RemoveLive(Behaviour& behaviour) {
  auto at = std::lower_bound(live_.begin(), live_.end(), behaviour.GetInstanceID(),
                             [](const Behaviour* b, int id) { return b->GetInstanceID() < id; });
  // The search yields the first id that is not smaller, which may belong to another behaviour when
  // this one is absent.
  if (at != live_.end() && *at == &behaviour) live_.erase(at);
}

// ---- destruction --------------------------------------------------------------------------------

void Destroy(Object* object) {
  if (object) Scene::Active().QueueDestroy(*object);
}

void DestroyImmediate(Object* object) {
  if (object) Scene::Active().DestroyNow(*object);
}

// Reports the reason for a refusal itself, so callers just return.
bool Scene::CanDestroy(const Object& object) const {
  if (dynamic_cast<const Transform*>(&object)) {
    ReportMisuse("Destroy: a Transform goes only with its object");
    return false;
  }
  if (const auto* gameObject = dynamic_cast<const GameObject*>(&object)) {
    // Neither a parent nor the scene owns such an object, so the scene has no owning pointer to
    // release.
    if (!gameObject->parent_ && !gameObject->inScene_) {
      ReportMisuse("Destroy: a detached root belongs to its owner; release it there");
      return false;
    }
    return true;
  }
  if (!dynamic_cast<const Component*>(&object)) {
    ReportMisuse("Destroy: only objects and components are destroyed");
    return false;
  }
  return true;
}

void Scene::QueueDestroy(Object& object) {
  if (object.destroyQueued_ || object.destroying_ || !CanDestroy(object)) return;
  object.destroyQueued_ = true;
  // Queues the id, not the pointer: an object destroyed at once before the flush no longer
  // resolves and is skipped.
  destroyQueue_.push_back(object.objectId());
}

void Scene::DestroyNow(Object& object) {
  if (object.destroying_ || !CanDestroy(object)) return;
  if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
    DestroyHierarchyNow(*gameObject);
  } else {
    // CanDestroy admits only game objects and components, so the cast holds here.
    DestroyComponentNow(static_cast<Component&>(object));
  }
}

// Marks the whole subtree before any hook runs, so no hook can revive a part of it or start
// destroying that part again.
void Scene::MarkDestroying(GameObject& object) {
  object.destroying_ = true;
  for (const std::unique_ptr<Component>& component : object.components_) {
    component->destroying_ = true;
  }
  for (const std::unique_ptr<GameObject>& child : object.children_) MarkDestroying(*child);
}

void Scene::DestroyHierarchyNow(GameObject& object) {
  MarkDestroying(object);
  // One list serves both passes, so OnDisable has run throughout the subtree before the first
  // OnDestroy.
  std::vector<Ref<Behaviour>> behaviours = BehavioursIn(object);
  for (const Ref<Behaviour>& handle : behaviours) {
    if (Behaviour* behaviour = handle.get()) Reconcile(*behaviour);
  }
  RunDestroyHooks(behaviours);
  // A hook may have destroyed an ancestor at once, and this object with it.
  Ref<GameObject> handle(&object);
  if (handle) object.ReleaseFromOwner().reset();
}

void Scene::DestroyComponentNow(Component& component) {
  component.destroying_ = true;
  // Taken before the hooks, because one of them may destroy the whole object and this component
  // with it.
  Ref<Component> handle(&component);
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    Reconcile(*behaviour);
    RunDestroyHooks({Ref<Behaviour>(behaviour)});
  }
  if (handle) component.gameObject().RemoveComponent(component);
}

void Scene::RunDestroyHooks(const std::vector<Ref<Behaviour>>& behaviours) {
  for (const Ref<Behaviour>& handle : behaviours) {
    Behaviour* behaviour = handle.get();
    // A behaviour that never had Awake, such as one on an object that was never active, gets no
    // OnDestroy either.
    if (!behaviour || !behaviour->awoken_) continue;
    behaviour->awoken_ = false;  // OnDestroy is owed once
    Guarded([&] { behaviour->OnDestroy(); });
  }
}

void Scene::FlushDestroyQueue() {
  // Hooks may queue further objects; these land in the other vector and are destroyed in the next
  // round of the same flush. Swapping leaves the iterated batch untouched and keeps the capacity
  // of both vectors.
  while (!destroyQueue_.empty()) {
    destroyBatch_.swap(destroyQueue_);
    for (ObjectId id : destroyBatch_) {
      if (Object* object = Object::Resolve(id)) DestroyNow(*object);
    }
    destroyBatch_.clear();
  }
}

// ---- frame duties -------------------------------------------------------------------------------

template <class Hook>
void Scene::ForEachLive(bool onlyStarted, Hook&& hook) {
  // A phase entered from inside another (a quit during an update) takes a buffer of its own.
  std::vector<ObjectId> snapshot = std::move(phaseSnapshot_);
  // The buffer still holds the ids of the previous phase.
  snapshot.clear();
  for (const Behaviour* behaviour : live_) snapshot.push_back(behaviour->objectId());
  for (ObjectId id : snapshot) {
    auto* behaviour = static_cast<Behaviour*>(Object::Resolve(id));
    // Rechecked for each behaviour, since an earlier hook may have destroyed or disabled it. One
    // enabled during the phase is not in the snapshot and waits for the next phase.
    if (!behaviour || !behaviour->live_ || (onlyStarted && !behaviour->started_)) continue;
    Guarded([&] { hook(*behaviour); });
  }
  phaseSnapshot_ = std::move(snapshot);
}

void Scene::RunStarts() {
  int frame = Time::frameCount();
  ForEachLive(false, [frame](Behaviour& b) {
    // Start waits for a frame after the enabling one: enabled in frame 10, a behaviour starts in
    // frame 11 at the earliest.
    if (b.started_ || b.enabledInFrame_ >= frame) return;
    // Set first, so a Start that throws is not repeated and the behaviour still receives updates.
    b.started_ = true;
    b.Start();
  });
}

void Scene::RunUpdates() {
  ForEachLive(true, [](Behaviour& b) { b.Update(); });
}

void Scene::RunRoutines() {
  routines_.ResumeReady();
}

void Scene::RunLateUpdates() {
  ForEachLive(true, [](Behaviour& b) { b.LateUpdate(); });
}

void Scene::RunGUI() {
  ForEachLive(true, [](Behaviour& b) {
    Gui::StartCaller();
    b.OnGUI();
  });
}

void Scene::RunApplicationQuit() {
  // Behaviours still waiting for Start are told as well.
  ForEachLive(false, [](Behaviour& b) { b.OnApplicationQuit(); });
}

// ---- Instantiate --------------------------------------------------------------------------------

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  // Without a parent the local pose would lose the offset of original's parent: at local (1, 0, 0)
  // under a parent at (10, 0, 0), unrotated and unscaled, the copy belongs at (11, 0, 0).
  bool worldPose = !parent || worldPositionStays;
  CloneMap map;
  return GameObject::Place(
      GameObject::PrepareCopy(original, worldPose, parent && worldPositionStays, map), parent,
      worldPositionStays);
}

Component* InstantiateComponent(const Component& original, Transform* parent) {
  CloneMap map;
  std::unique_ptr<GameObject> copy =
      GameObject::PrepareCopy(original.gameObject(), !parent, false, map);
  // Looked up before Place, which takes the copy and lets its hooks run; if they destroy the
  // component, the handle returns nullptr.
  Ref<Component> counterpart(static_cast<Component*>(map.Find(&original)));
  GameObject::Place(std::move(copy), parent);
  return counterpart.get();
}

}  // namespace engine
