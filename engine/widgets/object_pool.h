#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace engine {

// Hands out copies of templates and takes them back for reuse. Templates are known by their
// name: spawning from a template makes the pool know it, and a later template of the same name
// takes its place, its copies shared with the earlier one's. A copy is named after its template.
//
// The pool holds weak handles only: a template unloaded by its owner is forgotten, and a copy
// destroyed elsewhere (with the parent it was spawned under) is dropped. Copies taken back live
// under the pool's own object, inactive, and go with it. Main thread only.
class ObjectPool : public Component {
 public:
  ObjectPool() = default;

  // The template known by that name; nullptr when there is none.
  GameObject* FindTemplate(std::string_view name) const;
  bool HasTemplate(std::string_view name) const { return FindTemplate(name) != nullptr; }

  // An active copy of the template under parent (a scene root for nullptr), at the local
  // position and rotation, with the template's local scale. A copy taken back earlier is reused
  // when there is one. The first overload answers nullptr for a name the pool does not know.
  GameObject* Spawn(std::string_view templateName, Transform* parent, const Vector3& position,
                    const Quaternion& rotation);
  GameObject* Spawn(GameObject& templateObject, Transform* parent, const Vector3& position,
                    const Quaternion& rotation);

  // Takes a copy back: inactive, under the pool. False for an object this pool did not hand out
  // or already took back.
  bool Despawn(GameObject& copy);
  // Takes back every copy that is out.
  void DespawnAll();

  bool IsSpawned(const GameObject& copy) const;
  // Copies that are out, and copies waiting under the pool; destroyed ones are not counted.
  std::size_t spawnedCount() const;
  std::size_t despawnedCount() const;

  // A pool copied from a live one starts empty: the copies belong to the original.
  std::unique_ptr<Component> Clone() const override { return std::make_unique<ObjectPool>(); }

 private:
  // The template of one name and its copies.
  struct Group {
    std::string name;
    Ref<GameObject> templateObject;
    std::vector<Ref<GameObject>> spawned;
    std::vector<Ref<GameObject>> despawned;
  };

  Group* FindGroup(std::string_view name);
  const Group* FindGroup(std::string_view name) const;
  GameObject* SpawnFrom(Group& group, Transform* parent, const Vector3& position,
                        const Quaternion& rotation);
  // A live copy taken back earlier, removed from the waiting list; nullptr when none.
  static GameObject* TakeWaiting(Group& group);

  // A deque, so a group stays in place while spawn hooks make the pool learn more templates.
  std::deque<Group> groups_;
};

}  // namespace engine
