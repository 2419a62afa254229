#pragma once

// Sections: GameObject · templates (component queries, creation).

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

class CloneMap;
class Scene;

// A node of the scene: a name, a tag, a layer, an own active flag, a transform (its first
// component) and further components, which it owns, as it owns its children. It lives either in
// the scene (a root or below one) or detached: a template, owned by whoever holds the
// unique_ptr (a resource cache), on which no lifecycle hook runs.
class GameObject final : public Object {
 public:
  // In the scene as a root, or under parent (then detached if the parent is).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr) {
    return CreateWith<Transform>(std::move(name), parent);
  }
  // The same, with a Transform subclass as its transform.
  template <class T = Transform>
  static GameObject* CreateWith(std::string name = "GameObject", Transform* parent = nullptr);
  // Outside any scene; the caller owns it.
  static std::unique_ptr<GameObject> CreateDetached(std::string name) {
    return CreateDetachedWith<Transform>(std::move(name));
  }
  template <class T = Transform>
  static std::unique_ptr<GameObject> CreateDetachedWith(std::string name);

  GameObject(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor; independent of being in the scene.
  bool activeInHierarchy() const;
  // The enable / disable hooks run for what this activates or deactivates.
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  bool IsInScene() const { return inScene_; }

  // A single scene for now: the flag is recorded and copied by nothing.
  void MarkDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

  // Constructs a component and attaches it; a behaviour's Awake and OnEnable run at once when
  // the object is active in the scene. nullptr if those hooks destroyed it.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // Attaches a component built elsewhere (a reader of authored data); not a Transform.
  Component* AttachComponent(std::unique_ptr<Component> component);

  // Components in attachment order, the transform first; dynamic type checks.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Calls visit(T&) for each of them, making no list.
  template <class T, class Visitor>
  void ForEachComponent(Visitor&& visit) const;
  // This object and its descendants, depth first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // The first active object of the scene with this name, depth first from the roots in order;
  // a path "a/b" (or "/a/b") names a root and the descendants below it.
  static GameObject* Find(std::string_view name);
  // Active objects of the scene with this tag, depth first from the roots in order.
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Scene;
  friend class Transform;
  friend GameObject* Instantiate(const GameObject&, Transform*, bool);
  friend Component* InstantiateComponent(const Component&, Transform*);

  using Children = std::vector<std::unique_ptr<GameObject>>;

  GameObject(std::string name, std::unique_ptr<Transform> transform);

  static GameObject* Place(std::unique_ptr<GameObject> object, Transform* parent,
                           bool worldPositionStays = false);
  // The list that owns this object: its parent's children or the scene's roots; nullptr for a
  // detached root.
  Children* owningList() const;
  std::unique_ptr<GameObject> ReleaseFromOwner();
  void SetInScene(bool inScene);
  bool IsSelfOrAncestorOf(const GameObject& other) const;
  void RemoveComponent(const Component& component);

  // A detached, renamed copy with its handles remapped, posed for where it is going.
  static std::unique_ptr<GameObject> PrepareCopy(const GameObject& original, bool takeWorldPose,
                                                 bool takeWorldScale, CloneMap& map);
  static std::unique_ptr<GameObject> CopyHierarchy(const GameObject& original, CloneMap& map);

  static GameObject* FindByPath(const Children& level, std::string_view path, bool activeOnly);
  static GameObject* FindActiveNamed(const Children& level, std::string_view name);
  static void CollectActiveTagged(const Children& level, std::string_view tag,
                                  std::vector<GameObject*>& found);

  // Calls visit(object) on this object and its descendants, depth first, skipping inactive ones
  // unless includeInactive; stops when visit returns true.
  template <class Visitor>
  bool VisitHierarchy(bool includeInactive, Visitor&& visit) const;
  template <class Visitor>
  bool VisitSubtree(bool includeInactive, Visitor& visit) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool inScene_ = false;
  bool dontDestroyOnLoad_ = false;
  GameObject* parent_ = nullptr;
  Transform* transform_;  // components_[0]
  std::vector<std::unique_ptr<Component>> components_;
  Children children_;
};

// ---- templates ----------------------------------------------------------------------------------

template <class T>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
  return Place(CreateDetachedWith<T>(std::move(name)), parent);
}

template <class T>
std::unique_ptr<GameObject> GameObject::CreateDetachedWith(std::string name) {
  static_assert(std::is_base_of_v<Transform, T>, "an object's transform is a Transform");
  return std::unique_ptr<GameObject>(new GameObject(std::move(name), std::make_unique<T>()));
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "only components attach to an object");
  static_assert(!std::is_base_of_v<Transform, T>, "the transform is chosen at creation");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  Ref<T> added(component.get());
  AttachComponent(std::move(component));
  return added.get();
}

template <class T>
T* GameObject::GetComponent() const {
  for (const std::unique_ptr<Component>& component : components_) {
    if (T* match = dynamic_cast<T*>(component.get())) return match;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> matches;
  ForEachComponent<T>([&matches](T& match) { matches.push_back(&match); });
  return matches;
}

template <class T, class Visitor>
void GameObject::ForEachComponent(Visitor&& visit) const {
  for (const std::unique_ptr<Component>& component : components_) {
    if (T* match = dynamic_cast<T*>(component.get())) visit(*match);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitHierarchy(includeInactive, [&](const GameObject& object) {
    found = object.GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> matches;
  VisitHierarchy(includeInactive, [&](const GameObject& object) {
    for (T* match : object.GetComponents<T>()) matches.push_back(match);
    return false;
  });
  return matches;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* object = this; object; object = object->parent_) {
    if (!includeInactive && !object->activeInHierarchy()) continue;
    if (T* match = object->GetComponent<T>()) return match;
  }
  return nullptr;
}

template <class Visitor>
bool GameObject::VisitHierarchy(bool includeInactive, Visitor&& visit) const {
  if (!includeInactive && !activeInHierarchy()) return false;
  return VisitSubtree(includeInactive, visit);
}

template <class Visitor>
bool GameObject::VisitSubtree(bool includeInactive, Visitor& visit) const {
  if (visit(*this)) return true;
  for (const std::unique_ptr<GameObject>& child : children_) {
    if (!includeInactive && !child->activeSelf_) continue;
    if (child->VisitSubtree(includeInactive, visit)) return true;
  }
  return false;
}

}  // namespace engine
