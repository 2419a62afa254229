#pragma once

#include <cstddef>
#include <span>

#include "engine/render/dirty_region.h"
#include "engine/render/draw_list.h"
#include "engine/render/pixel_rect.h"
#include "engine/ui/texture.h"

namespace engine {

class RenderSurface;

// Brings a surface from one frame's draws to the next, painting only where they differ. Under an
// animated window the draws that stay the same are kept as pixels (the backdrop), and changed
// areas are restored from them rather than cleared and drawn again; where the kept draws change
// under a draw that covers them, the backdrop catches up once nothing covers that area. The
// pixels are always those of a full repaint. Main thread only.
class Repainter {
 public:
  // Every draw on a surface cleared to `clearColor`, keeping no backdrop.
  void RepaintAll(RenderSurface& surface, Color32 clearColor, std::span<const DrawCommand> draws);
  // From `before`, which the surface shows, to `after`.
  void RepaintChanges(RenderSurface& surface, Color32 clearColor,
                      std::span<const DrawCommand> before, std::span<const DrawCommand> after);
  // After the surface was made anew: what it kept is gone.
  void Drop() { backdrop_.Drop(); }

 private:
  void PaintWhole(std::span<const DrawCommand> draws, std::size_t kept);
  void KeepBackdrop(std::size_t draws);
  void RepaintArea(const PixelRect& area, std::span<const DrawCommand> painted);
  void PaintArea(const PixelRect& area, std::span<const DrawCommand> painted);
  void UpdateBackdrop(std::span<const DrawCommand> kept, std::span<const DrawCommand> above);
  std::size_t LargestCover(const PixelRect& area, std::span<const DrawCommand> above) const;
  PixelRect CoveredBy(std::span<const DrawCommand> above, std::size_t cover,
                      const PixelRect& area) const;
  void PaintBackdrop(std::span<const DrawCommand> kept, const PixelRect& area);

  // Set by each public call for the calls it makes.
  RenderSurface* surface_ = nullptr;
  Color32 clearColor_{0, 0, 0, 255};
  DirtyRegion dirty_;
  Backdrop backdrop_;
  // Where the backdrop's own draws changed this frame.
  DirtyRegion below_;
  // Where the backdrop lags behind its draws, hidden by a draw above; and the same for the next
  // frame, kept to reuse its storage.
  DirtyRegion stale_;
  DirtyRegion stillStale_;
  // The parts of a stale area to bring up to date, kept to reuse its storage.
  DirtyRegion pieces_;
  // Kept to reuse its storage.
  DirtyRegion changed_;
};

}  // namespace engine
