#pragma once

#include <span>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/pixel_rect.h"

namespace engine {

// The parts of a surface to paint again: rectangles merged so that no two overlap, and all of
// them merged into one once there are more than a few, so a frame never walks its draws more
// than a few times.
class DirtyRegion {
 public:
  static constexpr std::size_t kMaxRects = 8;

  DirtyRegion() { rects_.reserve(kMaxRects + 1); }

  void Clear() { rects_.clear(); }
  void Add(PixelRect rect);
  bool empty() const { return rects_.empty(); }
  std::span<const PixelRect> rects() const { return rects_; }

 private:
  std::vector<PixelRect> rects_;
};

// Into `region` (cleared first): every pixel where `after` may draw differently from `before`.
// Draws the two share at their start and end, and equal draws at the same place between them,
// leave their pixels alone.
void FindChanges(std::span<const DrawCommand> before, std::span<const DrawCommand> after,
                 DirtyRegion& region);

// Widens `region` until each stretched picture and each quad it touches lies inside it where it
// shows. SDL samples a stretched picture from where its clip cuts it, and cuts a quad into
// triangles that land differently under another clip, so one repainted in part would not match
// the same draw made whole.
void CoverWholeOnlyDraws(std::span<const DrawCommand> commands, DirtyRegion& region);

}  // namespace engine
