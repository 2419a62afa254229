#pragma once

#include <vector>

#include "engine/render/draw_list.h"
#include "engine/scene/math.h"
#include "engine/widgets/skeleton.h"

namespace engine {

class RectTransform;
class SkeletonView;

// Draws skeleton views' current poses: the slots in order, each shown attachment's sprite (or a
// plain rectangle without one) over the attachment's quad, the root bones at the rectangle's
// pivot with the rectangle's own placement, turn and scale applied.
class SkeletonPainter {
 public:
  // The list must outlive the painter.
  explicit SkeletonPainter(DrawList& list) : list_(list) {}

  // `color` tints every attachment; `offset` (surface pixels) shifts the whole drawing. Nothing
  // without a skeleton.
  void Paint(const SkeletonView& view, const RectTransform& rect, PictureStyle style, Color32 color,
             Vector2 offset);

 private:
  DrawList& list_;
  // Those of the view being painted; kept to reuse their storage.
  SkeletonPose pose_;
  std::vector<Affine2> bones_;
};

}  // namespace engine
