/*
 * Combines the settings of nested canvas groups for an object and tells selectables when their
 * usability may have changed. The three static queries share one walk from the object up through
 * its ancestors, which ends at the root or at a group that ignores its parents. Nothing is cached,
 * so each query reads the current hierarchy.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/scene/draw_changes.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

// Calls visit(group) for each live group on `object` and above it that counts for it.
template <class Visit>
void ForEachEnclosingGroup(const GameObject& object, Visit visit) {
  for (const Transform* at = &object.transform(); at; at = at->parent()) {
    const CanvasGroup* group = at->gameObject().GetComponent<CanvasGroup>();
    // A disabled group is skipped before its ignoreParentGroups is read, so it cannot cut off the
    // groups above.
    if (!group || !group->isActiveAndEnabled()) continue;
    visit(*group);
    // Tested after the visit, so the group that ends the walk still counts itself.
    if (group->ignoreParentGroups()) return;
  }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
  AssignDrawn(alpha_, std::clamp(alpha, 0.0f, 1.0f));
}

void CanvasGroup::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  NotifySelectables();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
  if (!AssignDrawn(ignoreParentGroups_, ignore)) return;
  // Moving the cut-off point can change what GroupsAllowInteraction answers for the controls
  // below.
  NotifySelectables();
}

float CanvasGroup::GroupAlpha(const GameObject& object) {
  float alpha = 1;
  // Two nested groups of alpha 0.5 give 0.25; with no group the result stays 1.
  ForEachEnclosingGroup(object, [&](const CanvasGroup& group) { alpha *= group.alpha_; });
  return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
  bool allowed = true;
  ForEachEnclosingGroup(
      object, [&](const CanvasGroup& group) { allowed = allowed && group.interactable_; });
  return allowed;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
  bool blocks = true;
  ForEachEnclosingGroup(
      object, [&](const CanvasGroup& group) { blocks = blocks && group.blocksRaycasts_; });
  return blocks;
}

void CanvasGroup::OnEnable() {
  NotifySelectables();
}

void CanvasGroup::OnDisable() {
  NotifySelectables();
}

void CanvasGroup::NotifySelectables() const {
  if (!IsInScene()) return;
  // Handles are gathered first because a notified selectable may destroy others later in the list.
  std::vector<Ref<Selectable>> below;
  for (Selectable* selectable : gameObject().GetComponentsInChildren<Selectable>()) {
    below.emplace_back(selectable);
  }
  for (const Ref<Selectable>& selectable : below) {
    if (selectable) selectable->OnCanvasGroupChanged();
  }
}

}  // namespace engine
