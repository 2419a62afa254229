/*
 * Turns a skeleton view's current pose into quads recorded in the draw list. Paint has the view
 * fill the pose, derives the bones' transforms from it, then walks the slots in order, so later
 * slots are recorded after earlier ones. QuadOf carries each shown attachment from bone space
 * through the rectangle to surface pixels.
 */
#include "engine/render/skeleton_painter.h"

#include <cmath>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/widgets/skeleton_view.h"

namespace engine {
namespace {

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
int Round(float value) {
  return static_cast<int>(std::floor(value + 0.5f));
}

// The attachment's corners, from its own space through its bone's to the surface.
SurfaceQuad QuadOf(const SkeletonAttachment& attachment, const Affine2& bone,
                   const RectTransform& rect, float surfaceHeight, Vector2 offset) {
  const Affine2 place = bone * Affine2::Pose(attachment.x, attachment.y, attachment.rotation, 1, 1);
  const float halfWidth = attachment.width / 2;
  const float halfHeight = attachment.height / 2;
  const Vector2 corners[4] = {{-halfWidth, halfHeight},
                              {halfWidth, halfHeight},
                              {halfWidth, -halfHeight},
                              {-halfWidth, -halfHeight}};
  SurfaceQuad quad;
  for (int i = 0; i < 4; ++i) {
    Vector2 local = place.Apply(corners[i]);
    Vector3 world = rect.TransformPoint({local.x, local.y, 0});
    // World y grows upwards and surface y downwards, hence the flip: on a surface 600 high, world
    // y 590 lands at 10 before the offset is added.
    quad[i] = {world.x + offset.x, surfaceHeight - world.y + offset.y};
  }
  return quad;
}

}  // namespace

void SkeletonPainter::Paint(const SkeletonView& view, const RectTransform& rect, PictureStyle style,
                            Color32 color, Vector2 offset) {
  if (!view.PoseInto(pose_)) return;
  const Skeleton& skeleton = *view.skeleton();
  // Needs the pose filled just above; the loop then indexes these transforms by each slot's bone.
  pose_.WorldTransformsInto(bones_);
  const auto surfaceHeight = static_cast<float>(list_.height());
  for (std::size_t i = 0; i < skeleton.slots().size(); ++i) {
    const int shown = pose_.attachments()[i];
    // A negative index means the slot shows nothing in this pose.
    if (shown < 0) continue;
    const SkeletonAttachment& attachment = skeleton.attachments()[shown];
    SurfaceQuad quad =
        QuadOf(attachment, bones_[skeleton.slots()[i].bone], rect, surfaceHeight, offset);
    const Sprite* sprite = attachment.sprite.get();
    if (!sprite || !sprite->pixels()) {
      list_.FillQuad(quad, color);
      continue;
    }
    const Rect& region = sprite->rect();
    PixelRect source = PixelRect::Edges(Round(region.xMin()), Round(region.yMin()),
                                        Round(region.xMax()), Round(region.yMax()));
    list_.DrawPictureQuad(sprite->pixels(), style, source, quad, color);
  }
}

}  // namespace engine
