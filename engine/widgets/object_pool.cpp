/*
 * Lends out copies of template objects and reuses the ones given back, keeping one group per
 * template name. Each spawn passes through SpawnFrom, which takes a waiting copy of the group or
 * instantiates a new one, and Despawn moves a copy from the group's spawned list to its waiting
 * list. Switching a copy on or off can run hooks that call back into the pool, so both lists are
 * edited in a fixed order around those calls.
 */
#include "engine/widgets/object_pool.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {
namespace {

// Handles of destroyed objects test false, and this is where they leave a list.
void DropDead(std::vector<Ref<GameObject>>& copies) {
  std::erase_if(copies, [](const Ref<GameObject>& copy) { return !copy; });
}

std::size_t CountLive(const std::vector<Ref<GameObject>>& copies) {
  return static_cast<std::size_t>(std::count_if(copies.begin(), copies.end(),
                                                [](const Ref<GameObject>& c) { return bool(c); }));
}

}  // namespace

// The result is null for an unknown name and also for a known group whose template has since been
// unloaded.
GameObject* ObjectPool::FindTemplate(std::string_view name) const {
  const Group* group = FindGroup(name);
  return group ? group->templateObject.get() : nullptr;
}

GameObject* ObjectPool::Spawn(std::string_view templateName, Transform* parent,
                              const Vector3& position, const Quaternion& rotation) {
  Group* group = FindGroup(templateName);
  if (!group || !group->templateObject) return nullptr;
  return SpawnFrom(*group, parent, position, rotation);
}

GameObject* ObjectPool::Spawn(GameObject& templateObject, Transform* parent,
                              const Vector3& position, const Quaternion& rotation) {
  Group* group = FindGroup(templateObject.name());
  if (!group) group = &groups_.emplace_back(Group{templateObject.name(), {}, {}, {}});
  // Rebound at each spawn, so the name-based overload uses whichever template of this name was
  // spawned last.
  group->templateObject = &templateObject;
  return SpawnFrom(*group, parent, position, rotation);
}

bool ObjectPool::Despawn(GameObject& copy) {
  for (Group& group : groups_) {
    auto found = std::find(group.spawned.begin(), group.spawned.end(), Ref<GameObject>(&copy));
    if (found == group.spawned.end()) continue;
    // Off the list before the hooks run: a nested Despawn of the same copy then finds nothing and
    // answers false.
    group.spawned.erase(found);
    copy.SetActive(false);
    copy.transform().SetParent(&transform(), false);
    // Listed as waiting only after the disable hooks, so a spawn made from one of them cannot be
    // handed this copy halfway through its return.
    group.despawned.emplace_back(&copy);
    return true;
  }
  return false;
}

void ObjectPool::DespawnAll() {
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    // Despawn runs the copies' disable hooks, which may spawn or take back others.
    std::vector<Ref<GameObject>> out = groups_[i].spawned;
    for (const Ref<GameObject>& copy : out) {
      // A copy that an earlier hook destroyed yields null here, and one that a hook took back is
      // no longer listed, so Despawn just answers false.
      if (GameObject* live = copy.get()) Despawn(*live);
    }
  }
}

bool ObjectPool::IsSpawned(const GameObject& copy) const {
  return std::any_of(groups_.begin(), groups_.end(), [&copy](const Group& group) {
    return std::any_of(group.spawned.begin(), group.spawned.end(),
                       [&copy](const Ref<GameObject>& out) { return out.id() == copy.objectId(); });
  });
}

std::size_t ObjectPool::spawnedCount() const {
  std::size_t count = 0;
  for (const Group& group : groups_) count += CountLive(group.spawned);
  return count;
}

std::size_t ObjectPool::despawnedCount() const {
  std::size_t count = 0;
  for (const Group& group : groups_) count += CountLive(group.despawned);
  return count;
}

ObjectPool::Group* ObjectPool::FindGroup(std::string_view name) {
  auto found = std::find_if(groups_.begin(), groups_.end(),
                            [name](const Group& group) { return group.name == name; });
  return found == groups_.end() ? nullptr : &*found;
}

// The cast is sound because the other overload only reads the groups.
const ObjectPool::Group* ObjectPool::FindGroup(std::string_view name) const {
  return const_cast<ObjectPool*>(this)->FindGroup(name);
}

GameObject* ObjectPool::SpawnFrom(Group& group, Transform* parent, const Vector3& position,
                                  const Quaternion& rotation) {
  const GameObject& templateObject = *group.templateObject;
  GameObject* copy = TakeWaiting(group);
  if (copy) {
    copy->transform().SetParent(parent, false);
  } else {
    copy = Instantiate(templateObject, parent);
    if (!copy) return nullptr;
    copy->SetName(templateObject.name());
  }
  Transform& placed = copy->transform();
  // Position, rotation and scale are all written anew, so a reused copy keeps none of the
  // placement from its last use.
  placed.SetLocalPosition(position);
  placed.SetLocalRotation(rotation);
  placed.SetLocalScale(templateObject.transform().localScale());
  DropDead(group.spawned);
  // Recorded before activation, so an enable hook can already despawn the copy.
  group.spawned.emplace_back(copy);
  // An enable hook may destroy the copy; the weak handle then turns null and the caller gets that
  // instead of a dangling pointer.
  Ref<GameObject> handle(copy);
  copy->SetActive(true);
  return handle.get();
}

GameObject* ObjectPool::TakeWaiting(Group& group) {
  DropDead(group.despawned);
  if (group.despawned.empty()) return nullptr;
  // The last copy taken back goes out first: after despawning A and then B, the next spawn reuses
  // B.
  GameObject* copy = group.despawned.back().get();
  group.despawned.pop_back();
  return copy;
}

}  // namespace engine
