/*
 * Implements the object tree: ownership, activation, copying and lookup. Each object is owned by
 * one list, its parent's children or the scene's roots, or by an outside unique_ptr while
 * detached, and parent_ is the plain pointer back up. Changes of activity and newly attached
 * behaviours go to the active Scene, which reconciles their lifecycle. Copies are built detached
 * in two passes, first the hierarchy and then its references, with a CloneMap joining the two.
 * Searches walk down from the scene's roots.
 */
#include "engine/scene/game_object.h"

// Sections: lifetime and hierarchy · copies · find.

#include <algorithm>

#include "engine/scene/clone_map.h"
#include "engine/scene/draw_changes.h"
#include "engine/scene/guarded.h"
#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform)
    : name_(std::move(name)), transform_(transform.get()) {
  // The transform becomes components_[0], which CopyHierarchy relies on when it starts its
  // component loop at 1.
  transform->gameObject_ = this;
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
  // Every handle into this object dies before any of its memory goes. Children go first, then
  // the components, the last attached first and the transform last.
  ReleaseSlot();
  for (const std::unique_ptr<Component>& component : components_) component->ReleaseSlot();
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* object = this; object; object = object->parent_) {
    if (!object->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  DrawChanges::Note();
  // The flag is already changed, so whatever the scene runs from here sees the new state.
  Scene::Active().ReconcileHierarchy(*this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  // A second Transform would break the rule that an object's only transform is its first
  // component.
  if (!component || dynamic_cast<Transform*>(component.get())) {
    ReportMisuse("AttachComponent: needs a component that is not a Transform");
    return nullptr;
  }
  Component* attached = component.get();
  // Reconciling may run hooks that destroy the component; the handle then yields nullptr, where
  // the raw pointer would dangle.
  Ref<Component> handle(attached);
  attached->gameObject_ = this;
  components_.push_back(std::move(component));
  if (auto* behaviour = dynamic_cast<Behaviour*>(attached)) Scene::Active().Reconcile(*behaviour);
  return handle.get();
}

GameObject* GameObject::Place(std::unique_ptr<GameObject> object, Transform* parent,
                              bool worldPositionStays) {
  return parent ? parent->AddChild(std::move(object), worldPositionStays)
                : Scene::Active().AddRoot(std::move(object));
}

GameObject::Children* GameObject::owningList() const {
  if (parent_) return &parent_->children_;
  return inScene_ ? &Scene::Active().roots_ : nullptr;
}

// Hands ownership to the caller, or returns nullptr for a detached root, which no list owns. The
// scene flag is left as it was.
std::unique_ptr<GameObject> GameObject::ReleaseFromOwner() {
  Children* list = owningList();
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(),
                         [&](const std::unique_ptr<GameObject>& o) { return o.get() == this; });
  // Moved out first, so that erasing the emptied slot does not destroy the object.
  std::unique_ptr<GameObject> owned = std::move(*it);
  list->erase(it);
  parent_ = nullptr;
  return owned;
}

// Covers the whole subtree, because each object stores its own flag.
void GameObject::SetInScene(bool inScene) {
  inScene_ = inScene;
  for (const std::unique_ptr<GameObject>& child : children_) child->SetInScene(inScene);
}

// Walks up from the other object, so the cost is its depth and not the size of this subtree.
bool GameObject::IsSelfOrAncestorOf(const GameObject& other) const {
  for (const GameObject* object = &other; object; object = object->parent_) {
    if (object == this) return true;
  }
  return false;
}

// A component this object does not own is ignored. Handles to it are cut before its memory goes.
void GameObject::RemoveComponent(const Component& component) {
  auto it =
      std::find_if(components_.begin(), components_.end(),
                   [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it == components_.end()) return;
  (*it)->ReleaseSlot();
  components_.erase(it);
}

// ---- copies -------------------------------------------------------------------------------------

std::unique_ptr<GameObject> GameObject::PrepareCopy(const GameObject& original, bool takeWorldPose,
                                                    bool takeWorldScale, CloneMap& map) {
  std::unique_ptr<GameObject> copy = CopyHierarchy(original, map);
  copy->name_ += "(Clone)";
  // Runs after the whole hierarchy is copied, since a handle may target an object copied later
  // than its holder. Inactive objects are included.
  for (Component* component : copy->GetComponentsInChildren<Component>(true)) {
    component->RemapReferences(map);
  }
  const Transform& from = original.transform();
  Transform& to = copy->transform();
  // The copy has no parent yet, so its local pose is its world pose. An original at local x 2
  // under an unrotated, unscaled parent at x 5 gives the copy a local x of 7.
  if (takeWorldPose) {
    to.SetLocalPosition(from.position());
    to.SetLocalRotation(from.rotation());
  }
  if (takeWorldScale) to.SetLocalScale(from.lossyScale());
  return copy;
}

std::unique_ptr<GameObject> GameObject::CopyHierarchy(const GameObject& original, CloneMap& map) {
  // Every Transform type is Cloneable with itself, so the clone is of the original's type.
  std::unique_ptr<Transform> transform(
      static_cast<Transform*>(original.transform_->Clone().release()));
  std::unique_ptr<GameObject> copy(new GameObject(original.name_, std::move(transform)));
  copy->tag_ = original.tag_;
  copy->layer_ = original.layer_;
  copy->activeSelf_ = original.activeSelf_;
  map.Add(&original, copy.get());
  map.Add(original.transform_, copy->transform_);
  // Starts at 1 because the transform at 0 was cloned above. The owner is set directly instead of
  // through AttachComponent, so no lifecycle hook runs on the copy.
  for (std::size_t i = 1; i < original.components_.size(); ++i) {
    std::unique_ptr<Component> component = original.components_[i]->Clone();
    component->gameObject_ = copy.get();
    map.Add(original.components_[i].get(), component.get());
    copy->components_.push_back(std::move(component));
  }
  for (const std::unique_ptr<GameObject>& child : original.children_) {
    std::unique_ptr<GameObject> childCopy = CopyHierarchy(*child, map);
    childCopy->parent_ = copy.get();
    copy->children_.push_back(std::move(childCopy));
  }
  return copy;
}

// ---- find ---------------------------------------------------------------------------------------

GameObject* GameObject::Find(std::string_view name) {
  const Children& roots = Scene::Active().roots_;
  // A plain name is searched at every depth, a path only from the roots: "/a" finds just a root
  // named "a".
  if (name.find('/') == std::string_view::npos) return FindActiveNamed(roots, name);
  if (name.front() == '/') name.remove_prefix(1);
  return FindByPath(roots, name, true);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  CollectActiveTagged(Scene::Active().roots_, tag, found);
  return found;
}

// Matches one segment per level: for "a/b/c" it looks for "a" here and passes "b/c" to that
// object's children. If the first "a" has no such descendant, the next sibling named "a" is tried.
// An empty segment, as in "a//b" or "a/", finds nothing.
GameObject* GameObject::FindByPath(const Children& level, std::string_view path, bool activeOnly) {
  std::size_t slash = path.find('/');
  std::string_view name = path.substr(0, slash);
  if (name.empty()) return nullptr;
  for (const std::unique_ptr<GameObject>& object : level) {
    if ((activeOnly && !object->activeSelf_) || object->name_ != name) continue;
    if (slash == std::string_view::npos) return object.get();
    if (GameObject* found = FindByPath(object->children_, path.substr(slash + 1), activeOnly)) {
      return found;
    }
  }
  return nullptr;
}

GameObject* GameObject::FindActiveNamed(const Children& level, std::string_view name) {
  for (const std::unique_ptr<GameObject>& object : level) {
    // Skipping an inactive object skips its subtree too, so checking the own flag at each level
    // from the roots amounts to being active in the hierarchy.
    if (!object->activeSelf_) continue;
    if (object->name_ == name) return object.get();
    if (GameObject* found = FindActiveNamed(object->children_, name)) return found;
  }
  return nullptr;
}

// Appends to one shared list, each parent before its children, so results keep hierarchy order.
void GameObject::CollectActiveTagged(const Children& level, std::string_view tag,
                                     std::vector<GameObject*>& found) {
  for (const std::unique_ptr<GameObject>& object : level) {
    if (!object->activeSelf_) continue;
    if (object->tag_ == tag) found.push_back(object.get());
    CollectActiveTagged(object->children_, tag, found);
  }
}

}  // namespace engine
