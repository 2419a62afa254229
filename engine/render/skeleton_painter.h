#pragma once

#include "engine/render/render_surface.h"
#include "engine/scene/math.h"

namespace engine {

class RectTransform;
class SkeletonView;

// Draws a skeleton view's current pose: its slots in order, each shown attachment's sprite (or a
// plain rectangle without one) over the attachment's quad, the root bones at the rectangle's
// pivot and the rectangle's own placement, turn and scale applied. `color` tints every
// attachment; `offset` (surface pixels) shifts the whole drawing. Nothing without a skeleton.
void PaintSkeleton(RenderSurface& surface, const SkeletonView& view, const RectTransform& rect,
                   PictureStyle style, Color32 color, Vector2 offset);

}  // namespace engine
