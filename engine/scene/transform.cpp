/*
 * Converts poses between local and world space and moves objects within the ownership tree. Only
 * local values are stored; world values are computed by recursing through the parents on every
 * call, so their cost grows with depth. Reparenting records the world pose, hands over the owning
 * pointer, updates the scene flag, restores the pose if asked and only then lets lifecycle hooks
 * run. Sibling order is the order of the owning list itself.
 */
#include "engine/scene/transform.h"

// Sections: pose · hierarchy.

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/guarded.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// A zero scale has no inverse; the point collapses to 0 on that axis.
float DivideOrZero(float value, float by) {
  return by != 0 ? value / by : 0;
}

Vector3 DivideOrZero(const Vector3& value, const Vector3& by) {
  return {DivideOrZero(value.x, by.x), DivideOrZero(value.y, by.y), DivideOrZero(value.z, by.z)};
}

}  // namespace

// ---- pose ---------------------------------------------------------------------------------------

Vector3 Transform::position() const {
  Transform* up = parent();
  return up ? up->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& position) {
  Transform* up = parent();
  AssignDrawn(localPosition_, up ? up->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
  Transform* up = parent();
  // The parent's rotation stands on the left because it applies after the local one.
  return up ? up->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
  Transform* up = parent();
  // Solves world = parent * local for local, so the inverse must also stand on the left.
  AssignDrawn(localRotation_, up ? Inverse(up->rotation()) * rotation : rotation);
}

// Multiplies the scales axis by axis and ignores rotations between the levels, so it is exact only
// while the axes stay aligned.
Vector3 Transform::lossyScale() const {
  Transform* up = parent();
  return up ? Scale(up->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
  // Scale, then rotation, then translation. With position (10, 0, 0), 90° about z and scale 2, the
  // point (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and finally (10, 2, 0).
  Vector3 inParent = localPosition_ + localRotation_ * Scale(localScale_, point);
  Transform* up = parent();
  return up ? up->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  Transform* up = parent();
  // Undoes the ancestors first, from the root down, then this level's translation, rotation and
  // scale in that order.
  Vector3 inParent = up ? up->InverseTransformPoint(point) : point;
  return DivideOrZero(Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Transform::WorldPose Transform::worldPose() const {
  return {position(), rotation(), lossyScale()};
}

// Converts against the current parent, so after a move it may be called only once parent_ is set.
void Transform::SetWorldPose(const WorldPose& pose) {
  SetPosition(pose.position);
  SetRotation(pose.rotation);
  Transform* up = parent();
  AssignDrawn(localScale_, up ? DivideOrZero(pose.scale, up->lossyScale()) : pose.scale);
}

// ---- hierarchy ----------------------------------------------------------------------------------

Transform* Transform::parent() const {
  GameObject* up = gameObject().parent_;
  return up ? &up->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject& self = gameObject();
  GameObject* newParent = parent ? &parent->gameObject() : nullptr;
  // Comes before the checks, so naming the current parent changes neither the pose nor the sibling
  // order and is not reported.
  if (newParent == self.parent_) return;
  // A detached root is held by an owner outside the tree, so there is no list here to take it
  // from.
  if (!self.parent_ && !self.inScene_) {
    ReportMisuse("SetParent: a detached root moves with Transform::AddChild or Scene::AddRoot");
    return;
  }
  // Such a move would make the subtree own itself, and walks up through parent() would never end.
  if (newParent && self.IsSelfOrAncestorOf(*newParent)) {
    ReportMisuse("SetParent: an object cannot go under itself or its own descendant");
    return;
  }
  if (!newParent && !self.inScene_) {
    ReportMisuse("SetParent: a child of a detached object has no scene to become a root of");
    return;
  }
  // Read while the old parent is still attached, as the world pose depends on it.
  WorldPose pose = worldPose();
  DrawChanges::Note();
  std::unique_ptr<GameObject> owned = self.ReleaseFromOwner();
  if (newParent) {
    self.parent_ = newParent;
    newParent->children_.push_back(std::move(owned));
    // The new parent may be detached, in which case the object leaves the scene and the reconcile
    // below disables its behaviours.
    self.SetInScene(newParent->inScene_);
  } else {
    // The scene flag needs no update: the check above admits only objects already in the scene.
    Scene::Active().roots_.push_back(std::move(owned));
  }
  // Restored before the hooks run, so Awake and OnEnable see the final pose.
  if (worldPositionStays) SetWorldPose(pose);
  Scene::Active().ReconcileHierarchy(self);
}

GameObject* Transform::AddChild(std::unique_ptr<GameObject> child, bool worldPositionStays) {
  GameObject& self = gameObject();
  if (!child || child->IsSelfOrAncestorOf(self)) {
    ReportMisuse("AddChild: needs a detached root that does not hold this transform");
    return nullptr;
  }
  WorldPose pose = child->transform().worldPose();
  DrawChanges::Note();
  GameObject* added = child.get();
  // A hook run by the reconcile may destroy the child; the caller then gets nullptr.
  Ref<GameObject> handle(added);
  // The pose restored below is converted through this parent, so the link has to exist first.
  added->parent_ = &self;
  self.children_.push_back(std::move(child));
  added->SetInScene(self.inScene_);
  if (worldPositionStays) added->transform().SetWorldPose(pose);
  Scene::Active().ReconcileHierarchy(*added);
  return handle.get();
}

int Transform::childCount() const {
  return static_cast<int>(gameObject().children_.size());
}

Transform* Transform::GetChild(int index) const {
  const GameObject::Children& children = gameObject().children_;
  if (index < 0 || index >= static_cast<int>(children.size())) {
    ReportMisuse("GetChild: index out of range");
    return nullptr;
  }
  return &children[static_cast<std::size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
  const GameObject& self = gameObject();
  const GameObject::Children* siblings = self.owningList();
  // An object in no owning list has no siblings and counts as the first.
  if (!siblings) return 0;
  auto it = std::find_if(siblings->begin(), siblings->end(),
                         [&](const auto& sibling) { return sibling.get() == &self; });
  return static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
  GameObject::Children* siblings = gameObject().owningList();
  if (!siblings) return;
  auto from = siblings->begin() + GetSiblingIndex();
  // Out-of-range indexes go to the nearest end: among four siblings, -1 means 0 and 99 means 3.
  // The list holds at least this object, so the upper bound is never below 0.
  auto to = siblings->begin() + std::clamp(index, 0, static_cast<int>(siblings->size()) - 1);
  if (from == to) return;
  DrawChanges::Note();
  if (from < to) {
    // Shifts the siblings in between by one and keeps their order: in A B C D, moving B to 3 gives
    // A C D B, and moving D to 1 gives A D B C. Only the owning pointers move, so pointers to the
    // objects stay valid.
    std::rotate(from, from + 1, to + 1);
  } else {
    std::rotate(to, from, from + 1);
  }
}

void Transform::SetAsLastSibling() {
  const GameObject::Children* siblings = gameObject().owningList();
  if (siblings) SetSiblingIndex(static_cast<int>(siblings->size()) - 1);
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* found = GameObject::FindByPath(gameObject().children_, path, false);
  return found ? &found->transform() : nullptr;
}

}  // namespace engine
