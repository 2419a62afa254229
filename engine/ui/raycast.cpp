/*
 * Finds the hit graphic by walking the root canvases depth first in draw order, each later hit
 * replacing the earlier one, so the last one found is on top. Visit hands the canvas groups'
 * verdict down the tree, while an inactive object or a mask that misses the point cuts off its
 * whole subtree.
 */
#include "engine/ui/raycast.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Takes the screen point as a world position and brings it into local space, so a rotated or
// scaled rectangle can still be tested as an axis-aligned one.
bool Contains(const RectTransform& rectTransform, Vector2 screenPoint) {
  Vector3 local = rectTransform.InverseTransformPoint(Vector3(screenPoint));
  return rectTransform.rect().Contains({local.x, local.y});
}

// A mask that is switched off, or has no RectTransform, clips nothing.
bool ClippedAway(const GameObject& object, Vector2 screenPoint) {
  const auto* mask = object.GetComponent<RectMask>();
  const auto* rectTransform = dynamic_cast<const RectTransform*>(&object.transform());
  return mask && rectTransform && mask->isActiveAndEnabled() &&
         !Contains(*rectTransform, screenPoint);
}

// Whether raycasts may hit the object's own graphics, given whether they may above it.
bool BlocksRaycasts(const GameObject& object, bool blockingAbove) {
  const auto* group = object.GetComponent<CanvasGroup>();
  if (!group || !group->isActiveAndEnabled()) return blockingAbove;
  if (group->ignoreParentGroups()) return group->blocksRaycasts();
  return blockingAbove && group->blocksRaycasts();
}

void Visit(GameObject& object, Vector2 screenPoint, bool blockingAbove, Graphic*& topmost) {
  if (!object.activeSelf() || ClippedAway(object, screenPoint)) return;
  bool blocking = BlocksRaycasts(object, blockingAbove);
  if (blocking) {
    const auto* rectTransform = dynamic_cast<const RectTransform*>(&object.transform());
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
      if (graphic->raycastTarget() && graphic->isActiveAndEnabled() && rectTransform &&
          Contains(*rectTransform, screenPoint)) {
        topmost = graphic;
      }
    }
  }
  // Children are visited even when this object lets raycasts through, because a group below that
  // ignores its parents can turn blocking on again.
  Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    Visit(transform.GetChild(i)->gameObject(), screenPoint, blocking, topmost);
  }
}

}  // namespace

Graphic* RaycastTopmost(Vector2 screenPoint) {
  Graphic* topmost = nullptr;
  for (Canvas* canvas : Canvas::RootCanvases()) {
    // Settling can move local positions, so it has to come before Visit tests the point against
    // them.
    RectTransform::SettleLayout(canvas->transform());
    GameObject& root = canvas->gameObject();
    Transform* above = root.transform().parent();
    bool blockingAbove = !above || CanvasGroup::GroupsBlockRaycasts(above->gameObject());
    Visit(root, screenPoint, blockingAbove, topmost);
  }
  return topmost;
}

}  // namespace engine
