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
  // The pixels of all rectangles together.
  long area() const;

 private:
  std::vector<PixelRect> rects_;
};

// Into `region` (cleared first): every pixel where `after` may draw differently from `before`.
// Draws the two share at their start and end, and equal draws at the same place between them,
// leave their pixels alone.
void FindChanges(std::span<const DrawCommand> before, std::span<const DrawCommand> after,
                 DirtyRegion& region);

// How many draws at the start of `after` stay the same as in `before` or change, all together,
// over less than `wideArea` pixels: those below the draw where the changes become wide. Uses
// `changed` (cleared first) to gather the changed pixels.
std::size_t CountSteady(std::span<const DrawCommand> before, std::span<const DrawCommand> after,
                        long wideArea, DirtyRegion& changed);

// How many leading draws of the frame a surface's kept backdrop holds. The draws at the start of
// the list that stay the same frame after frame (the screen below an animated window) are kept as
// pixels once, so that a changed area is repainted from them instead of from a clear. Small
// changes among them (an animation on the screen below a window) are painted into it.
class Backdrop {
 public:
  // 0 when none is kept.
  std::size_t draws() const { return draws_; }

  // The frame, of `drawCount` draws, starts with `steady` draws that change little (see
  // CountSteady), repaints `dirty` on a surface of `surfaceArea` pixels and changes the kept
  // draws' pixels in `below`. Drops a backdrop that no longer pays off: the frame has fewer draws,
  // or a quarter of the surface or more changes below. True when more of the `steady` draws than
  // are kept should be kept now: they were steady in the two frames before this one too (so this
  // is no passing change), and at least a quarter of the surface is to be painted (so keeping
  // them pays off).
  bool Update(std::size_t steady, std::size_t drawCount, const DirtyRegion& dirty,
              const DirtyRegion& below, long surfaceArea);
  void Kept(std::size_t draws) { draws_ = draws; }
  // After the surface was painted anew or its clear colour changed.
  void Drop();

 private:
  std::size_t draws_ = 0;
  std::size_t lastSteady_ = 0;
};

// Widens `region` until each stretched picture and each quad it touches lies inside it where it
// shows, unless the picture is stretched exactly (RenderSurface::StretchesExactly). SDL samples a
// stretched picture from where its clip cuts it, and cuts a quad into triangles that land
// differently under another clip, so one repainted in part would not match the same draw made
// whole.
void CoverWholeOnlyDraws(std::span<const DrawCommand> commands, DirtyRegion& region);

// True when `rect` cuts one of the draws CoverWholeOnlyDraws widens for.
bool CutsWholeOnlyDraw(std::span<const DrawCommand> commands, const PixelRect& rect);

}  // namespace engine
