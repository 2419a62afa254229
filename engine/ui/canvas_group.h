#pragma once

#include "engine/scene/behaviour.h"

namespace engine {

class GameObject;

// Settings for the subtree of its object: an alpha that multiplies the drawn alpha, whether the
// selectable controls inside may be used, and whether its graphics can be hit by the pointer.
// Enclosing groups combine (alphas multiply, the flags must all hold) up to and including the
// first group that ignores its parent groups. Only enabled groups on active objects count, and
// only the first group of an object.
class CanvasGroup : public Cloneable<CanvasGroup, Behaviour> {
 public:
  float alpha() const { return alpha_; }
  // Clamped to [0, 1].
  void SetAlpha(float alpha);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignore);

  // The combined settings of the groups on `object` and above it.
  static float GroupAlpha(const GameObject& object);
  static bool GroupsAllowInteraction(const GameObject& object);
  static bool GroupsBlockRaycasts(const GameObject& object);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Lets the selectable controls below show whether they can now be used.
  void NotifySelectables() const;

  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
