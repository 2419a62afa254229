/*
 * Records a frame's draws as commands that can be compared and replayed later. The drawing methods
 * drop what cannot show, and Add stamps the rest with the clip in force and the pixels they may
 * reach. SameAs compares commands without touching pixels, CoverOf tells where one hides what lies
 * beneath, and RunCommand replays one inside a region. A new list needs Clear or SetClip before
 * its first draw, since the constructor sets no clip.
 */
#include "engine/render/draw_list.h"

namespace engine {
namespace {

bool SameQuad(const SurfaceQuad& a, const SurfaceQuad& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Compared exactly, without a tolerance, so the slightest movement counts as a change.
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

}  // namespace

bool DrawCommand::SameAs(const DrawCommand& other) const {
  // The bounds are left out, as they follow from the shape and the clip. A different clip counts
  // as a change even where the bounds come out equal.
  if (kind != other.kind || color != other.color || clip != other.clip) return false;
  switch (kind) {
    case Kind::Fill:
      return target == other.target;
    case Kind::FillQuad:
      return SameQuad(quad, other.quad);
    case Kind::Picture:
      // Pictures are compared by address, not by content: equal pixels in another object count as
      // a change. Each command shares ownership of its picture, so a new picture cannot take the
      // address of one that a recorded command still holds.
      return style == other.style && picture == other.picture && source == other.source &&
             target == other.target;
    case Kind::PictureQuad:
      return style == other.style && picture == other.picture && source == other.source &&
             SameQuad(quad, other.quad);
  }
  return false;
}

void DrawList::Clear() {
  commands_.clear();
  // Back to the whole surface, so the last clip of one frame does not cut the next.
  clip_ = {0, 0, width_, height_};
}

void DrawList::Fill(const PixelRect& target, Color32 color) {
  if (target.empty() || color.a == 0) return;
  // Fields that belong to other kinds keep their defaults; SameAs does not look at them for this
  // kind.
  DrawCommand command;
  command.kind = DrawCommand::Kind::Fill;
  command.color = color;
  command.target = target;
  Add(std::move(command), target);
}

void DrawList::FillQuad(const SurfaceQuad& target, Color32 color) {
  if (color.a == 0) return;
  DrawCommand command;
  command.kind = DrawCommand::Kind::FillQuad;
  command.color = color;
  command.quad = target;
  // The quad itself is not tested for emptiness; Add drops it when its reach has nothing inside
  // the clip.
  Add(std::move(command), ReachOf(target));
}

void DrawList::DrawPicture(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                           const PixelRect& source, const PixelRect& target, Color32 color) {
  if (!picture || source.empty() || target.empty() || color.a == 0) return;
  DrawCommand command;
  command.kind = DrawCommand::Kind::Picture;
  command.style = style;
  command.color = color;
  command.target = target;
  command.source = source;
  command.picture = picture;
  Add(std::move(command), target);
}

void DrawList::DrawPictureQuad(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                               const PixelRect& source, const SurfaceQuad& target, Color32 color) {
  if (!picture || source.empty() || color.a == 0) return;
  DrawCommand command;
  command.kind = DrawCommand::Kind::PictureQuad;
  command.style = style;
  command.color = color;
  command.quad = target;
  command.source = source;
  command.picture = picture;
  Add(std::move(command), ReachOf(target));
}

void DrawList::Add(DrawCommand command, const PixelRect& reach) {
  command.clip = clip_;
  // A reach of x 90-110 under a clip of x 0-100 gives bounds of x 90-100. The target stays uncut,
  // because cutting it would change the scale of a stretched picture.
  command.bounds = Intersect(reach, clip_);
  if (command.bounds.empty()) return;
  commands_.push_back(std::move(command));
}

PixelRect CoverOf(const DrawCommand& command, int width, int height) {
  // A fill covers only at alpha 255; at 254 what lies below still shows through. Quads report no
  // cover, even in an opaque colour.
  const bool opaque = command.kind == DrawCommand::Kind::Fill
                          ? command.color.a == 255
                          : command.kind == DrawCommand::Kind::Picture &&
                                RenderSurface::DrawsAsFill(
                                    command.picture.get(), command.style, command.source,
                                    command.target, command.color, command.clip, width, height);
  return opaque ? Intersect(command.target, command.clip) : PixelRect{};
}

void RunCommand(RenderSurface& surface, const DrawCommand& command, const PixelRect& region) {
  const PixelRect clip = Intersect(command.clip, region);
  // Tests the bounds too: the clip can meet the region where the draw itself does not reach.
  if (clip.empty() || !Overlap(command.bounds, region)) return;
  surface.SetClip(clip);
  switch (command.kind) {
    case DrawCommand::Kind::Fill:
      return surface.Fill(command.target, command.color);
    case DrawCommand::Kind::FillQuad:
      return surface.FillQuad(command.quad, command.color);
    case DrawCommand::Kind::Picture:
      // Passes the recorded clip as well as the narrowed one set above, so the surface can tell
      // the draw's own clip from the repainted region.
      return surface.DrawPicture(command.picture, command.style, command.source, command.target,
                                 command.color, command.clip);
    case DrawCommand::Kind::PictureQuad:
      return surface.DrawPictureQuad(command.picture, command.style, command.source, command.quad,
                                     command.color);
  }
}

}  // namespace engine
