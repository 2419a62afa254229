#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/draw_changes.h"
#include "engine/scene/math.h"

namespace engine {

class GameObject;

// Position, rotation and scale of an object relative to its parent, and the object's place in
// the hierarchy. Always the first component of its object; chosen when the object is created
// (see GameObject::CreateWith) and never removed. A parent owns its children, in sibling order.
// May be subclassed (a subclass derives from Cloneable<Sub, Transform>).
class Transform : public Cloneable<Transform, Component> {
 public:
  Transform() = default;

  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& position) { AssignDrawn(localPosition_, position); }
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& rotation) { AssignDrawn(localRotation_, rotation); }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& scale) { AssignDrawn(localScale_, scale); }

  Vector3 position() const;
  void SetPosition(const Vector3& position);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& rotation);
  // The world scale, exact while no rotated parent scales unevenly.
  Vector3 lossyScale() const;

  // From this transform's space to world space, and back.
  Vector3 TransformPoint(const Vector3& point) const;
  Vector3 InverseTransformPoint(const Vector3& point) const;

  // nullptr for a root.
  Transform* parent() const;
  // Moves the object under parent, last among its siblings; nullptr makes it a root of the
  // scene. With worldPositionStays the world position, rotation and scale are kept, else the
  // local ones. The enable / disable hooks run for what the move activates or deactivates.
  // Refused: a parent inside the object's own subtree, a detached root (see AddChild) and
  // making a child of a detached object a root.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // Moves a detached root (see GameObject::CreateDetached) under this transform, last among its
  // children; it joins this transform's scene, if any, and the hooks run as for SetParent.
  GameObject* AddChild(std::unique_ptr<GameObject> child, bool worldPositionStays = false);

  int childCount() const;
  Transform* GetChild(int index) const;
  // Position among the parent's children, or among the scene's roots for a root.
  int GetSiblingIndex() const;
  // Clamped to the siblings' range.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // A descendant by name ("child") or path of names ("child/grandchild"), inactive ones
  // included; nullptr if there is none.
  Transform* Find(std::string_view path) const;

 private:
  friend class GameObject;

  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  WorldPose worldPose() const;
  void SetWorldPose(const WorldPose& pose);

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
};

}  // namespace engine
