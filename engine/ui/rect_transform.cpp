/*
 * Places a rectangle relative to its parent's. The transform's local position is what is stored;
 * the anchored position is its offset from a reference point that the parent's rectangle, the
 * anchors and the pivot determine. Settle compares that reference with the one last recorded and
 * shifts the local position when it has moved, and readers call it first. rect() is remembered for
 * one DrawChanges count, so whatever feeds it has to raise that count when it changes.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/draw_changes.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

Vector2 LocalXY(const Transform& transform) {
  return {transform.localPosition().x, transform.localPosition().y};
}

float& Along(Vector2& v, Axis axis) {
  return axis == Axis::Horizontal ? v.x : v.y;
}

}  // namespace

// Applies a field change while keeping the anchored position; `change` returns whether anything
// changed. With the reference at 50 and the pivot at 60 the offset is 10, so a change that moves
// the reference to 100 puts the pivot at 110.
template <class Change>
void RectTransform::Relayout(Change change) {
  // Taken before the change, so that a pending change of parent is settled with the old field
  // values.
  Vector2 anchored = anchoredPosition();
  // Placing again what did not change could still move the pivot by a rounding error.
  if (change()) PlaceAt(anchored);
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
  Relayout([&] { return AssignDrawn(anchorMin_, anchor); });
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
  Relayout([&] { return AssignDrawn(anchorMax_, anchor); });
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Relayout([&] {
    const bool minChanged = AssignDrawn(anchorMin_, min);
    // The assignment stands left of || so that it runs even when the minimum changed; the other
    // way round, the new maximum would be skipped.
    return AssignDrawn(anchorMax_, max) || minChanged;
  });
}

void RectTransform::SetPivot(Vector2 pivot) {
  Relayout([&] { return AssignDrawn(pivot_, pivot); });
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
  Relayout([&] { return AssignDrawn(sizeDelta_, sizeDelta); });
}

Vector2 RectTransform::anchoredPosition() const {
  // May move the local position and replace settledReference_, so both are read only afterwards.
  Settle();
  return LocalXY(*this) - settledReference_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  // Placing again the position it has could still move the pivot by a rounding error.
  if (SameForDrawing(anchoredPosition(), position)) return;
  PlaceAt(position);
}

Rect RectTransform::rect() const {
  const std::uint64_t changes = DrawChanges::count();
  if (rectMemo_.changesAt == changes) return rectMemo_.rect;
  const RectTransform* up = parentRectTransform();
  Vector2 parentSize = up ? up->rect().size() : Vector2::zero();
  // In a parent 200 wide, anchors from 0.25 to 0.75 and a size delta of 20 give 200 * 0.5 + 20 =
  // 120; a pivot of 0.5 then puts the left edge at -60. Without a parent RectTransform the size
  // delta alone is the size.
  Vector2 size = Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  rectMemo_.rect = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  rectMemo_.changesAt = changes;
  return rectMemo_.rect;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const RectTransform* up = parentRectTransform();
  Vector2 parentSize = up ? up->rect().size() : Vector2::zero();
  Vector2 anchorSpan = anchorMax_ - anchorMin_;
  Relayout([&] {
    Vector2 sizeDelta = sizeDelta_;
    // The size formula of rect() solved for the delta: a width of 150 in a parent 200 wide with an
    // anchor span of 0.5 needs 150 - 100 = 50. The other axis keeps its delta.
    Along(sizeDelta, axis) = size - Along(parentSize, axis) * Along(anchorSpan, axis);
    return AssignDrawn(sizeDelta_, sizeDelta);
  });
}

RectTransform::Corners RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3(r.xMin(), r.yMin()), Vector3(r.xMin(), r.yMax()), Vector3(r.xMax(), r.yMax()),
          Vector3(r.xMax(), r.yMin())};
}

RectTransform::Corners RectTransform::GetWorldCorners() const {
  SettleWithAncestors();
  Corners corners = GetLocalCorners();
  for (Vector3& corner : corners) corner = TransformPoint(corner);
  return corners;
}

RectTransform::Corners RectTransform::GetCornersIn(const RectTransform& viewport) const {
  Corners corners = GetWorldCorners();
  // The viewport may lie in another branch, whose ancestors GetWorldCorners did not settle.
  viewport.SettleWithAncestors();
  for (Vector3& corner : corners) corner = viewport.InverseTransformPoint(corner);
  return corners;
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 screenPoint) const {
  SettleWithAncestors();
  Vector3 local = InverseTransformPoint(Vector3(screenPoint));
  return {local.x, local.y};
}

void RectTransform::SettleLayout(Transform& root) {
  // A plain Transform is passed over but still descended into, so rectangles below it are settled
  // too.
  if (auto* rectTransform = dynamic_cast<RectTransform*>(&root)) rectTransform->Settle();
  for (int i = 0; i < root.childCount(); ++i) SettleLayout(*root.GetChild(i));
}

RectTransform* RectTransform::parentRectTransform() const {
  return dynamic_cast<RectTransform*>(parent());
}

// The point in the parent's space from which the anchored position is measured. Anchors 0 to 1
// with pivot 0.5 give 0.5, so in a parent spanning -100 to 100 it lies at -100 + 200 * 0.5 = 0.
Vector2 RectTransform::AnchorReference() const {
  const RectTransform* up = parentRectTransform();
  Rect parentRect = up ? up->rect() : Rect();
  Vector2 pivotInAnchors = anchorMin_ + Scale(anchorMax_ - anchorMin_, pivot_);
  return parentRect.min() + Scale(parentRect.size(), pivotInAnchors);
}

void RectTransform::Settle() const {
  Vector2 reference = AnchorReference();
  const RectTransform* up = parentRectTransform();
  ObjectId parentId = up ? up->objectId() : ObjectId{};
  Vector2 local = LocalXY(*this);
  if (!(reference == settledReference_)) {
    bool reparented = parentId != settledParent_;
    bool movedSinceSettled = !(local == settledLocal_);
    // Moved together with a new parent: the world pose was kept, so the anchored position
    // follows the local one. Otherwise the anchored position stays.
    if (!reparented || !movedSinceSettled) {
      // If the parent grew and the reference went from 50 to 100, a local 60 becomes 110 and the
      // anchored position stays 10.
      local += reference - settledReference_;
      Vector3 position = localPosition();
      const_cast<RectTransform*>(this)->SetLocalPosition({local.x, local.y, position.z});
    }
  }
  // Recorded even when the reference is unchanged, so a local position set directly is taken over
  // as a new anchored position and does not count as a move at a later change of parent.
  settledReference_ = reference;
  settledLocal_ = local;
  settledParent_ = parentId;
}

// The upward order does no harm: a reference depends on the ancestors' rectangles, not on their
// positions, so settling an ancestor does not unsettle what is below it.
void RectTransform::SettleWithAncestors() const {
  for (const Transform* at = this; at; at = at->parent()) {
    if (auto* rectTransform = dynamic_cast<const RectTransform*>(at)) rectTransform->Settle();
  }
}

void RectTransform::PlaceAt(Vector2 anchored) {
  Vector2 reference = AnchorReference();
  Vector2 local = reference + anchored;
  SetLocalPosition({local.x, local.y, localPosition().z});
  const RectTransform* up = parentRectTransform();
  // Recorded as Settle would, so the next Settle finds the reference unchanged and does not shift
  // the position a second time.
  settledReference_ = reference;
  settledLocal_ = local;
  settledParent_ = up ? up->objectId() : ObjectId{};
}

}  // namespace engine
