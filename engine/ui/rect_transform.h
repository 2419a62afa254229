#pragma once

#include <array>
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect.h"

namespace engine {

enum class Axis { Horizontal, Vertical };

// A transform laid out in a rectangle. Its anchors mark a region of the parent's rectangle (in
// parent-normalised units; equal anchors mark a point); the size is the anchor region's size
// plus sizeDelta; the pivot (normalised within its own rectangle) sits at anchoredPosition from
// the anchor reference point, the pivot's place within the anchor region. A parent that is not
// a RectTransform counts as a zero rectangle at its origin.
//
// The local position stays the truth of where the object is, so everything that moves it
// through Transform (tweens, re-parenting that keeps the world pose) works unchanged. The
// anchored position follows Unity-style rules: it is kept when the parent's rectangle changes
// and when the object moves to another parent keeping its local pose (Instantiate under a
// parent); it follows the local position otherwise. The local position is brought in line with
// such changes lazily, whenever this API is used and by SettleLayout, which the raycaster and
// the renderer run over a canvas before using world positions.
class RectTransform : public Cloneable<RectTransform, Transform> {
 public:
  RectTransform() = default;

  const Vector2& anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 anchor);
  const Vector2& anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 anchor);
  void SetAnchors(Vector2 min, Vector2 max);
  const Vector2& pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);
  const Vector2& sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 sizeDelta);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);

  // In its own space: the pivot is at (0, 0).
  Rect rect() const;
  // Changes sizeDelta so that the size along the axis becomes `size` with the current anchors;
  // the pivot stays where it is.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Bottom-left, top-left, top-right, bottom-right.
  using Corners = std::array<Vector3, 4>;
  Corners GetLocalCorners() const;
  Corners GetWorldCorners() const;
  // The world corners in the local space of `viewport` (for example a scroll view's viewport).
  Corners GetCornersIn(const RectTransform& viewport) const;

  // A screen point in this transform's local space (for a transform under a root canvas, whose
  // world space is the screen).
  Vector2 ScreenToLocalPoint(Vector2 screenPoint) const;

  // Brings the local positions of every RectTransform in the subtree in line with the layout.
  static void SettleLayout(Transform& root);

 private:
  RectTransform* parentRectTransform() const;
  // Where anchoredPosition (0, 0) puts the pivot, in the parent's space.
  Vector2 AnchorReference() const;
  // Applies the anchored-position rules to the local position (see the class comment). Changes
  // only the local position, which is not part of the layout state, so const readers may settle.
  void Settle() const;
  void SettleWithAncestors() const;
  // Places the pivot at `anchored` for the current layout and records that as settled.
  void PlaceAt(Vector2 anchored);
  // Runs a layout change with the anchored position kept; `change` answers whether it changed
  // anything.
  template <class Change>
  void Relayout(Change change);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};

  // The last rect() worked out and the draw-change count it holds for: every change that can move
  // a rectangle (anchors, pivot, size, a parent's rectangle, re-parenting) moves that count, so
  // painting a deep canvas works each rectangle out once, not once per descendant. A copy (a
  // clone) starts empty.
  struct RectMemo {
    RectMemo() = default;
    RectMemo(const RectMemo&) {}
    RectMemo& operator=(const RectMemo&) {
      changesAt = kNone;
      return *this;
    }
    static constexpr std::uint64_t kNone = UINT64_MAX;
    std::uint64_t changesAt = kNone;
    Rect rect;
  };
  mutable RectMemo rectMemo_;
  // The state the local position was last settled for. A new transform counts as settled under
  // no parent, so its anchored position starts at its local position: (0, 0).
  mutable Vector2 settledReference_;
  mutable Vector2 settledLocal_;
  mutable ObjectId settledParent_;
};

}  // namespace engine
