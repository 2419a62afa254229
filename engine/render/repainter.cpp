#include "engine/render/repainter.h"

#include <utility>

#include "engine/render/render_surface.h"

namespace engine {
namespace {

// Into `region`: the strips of `area` outside `inside`, a part of it (all of it when empty).
void AddOutside(const PixelRect& area, const PixelRect& inside, DirtyRegion& region) {
  if (inside.empty()) return region.Add(area);
  region.Add(PixelRect::Edges(area.x, area.y, area.right(), inside.y));
  region.Add(PixelRect::Edges(area.x, inside.bottom(), area.right(), area.bottom()));
  region.Add(PixelRect::Edges(area.x, inside.y, inside.x, inside.bottom()));
  region.Add(PixelRect::Edges(inside.right(), inside.y, area.right(), inside.bottom()));
}

}  // namespace

void Repainter::RepaintAll(RenderSurface& surface, Color32 clearColor,
                           std::span<const DrawCommand> draws) {
  surface_ = &surface;
  clearColor_ = clearColor;
  backdrop_.Drop();
  PaintWhole(draws, 0);
}

// Only where the draws differ, from the backdrop when one is kept, which is brought up to date
// first where its own draws changed.
void Repainter::RepaintChanges(RenderSurface& surface, Color32 clearColor,
                               std::span<const DrawCommand> before,
                               std::span<const DrawCommand> after) {
  surface_ = &surface;
  clearColor_ = clearColor;
  FindChanges(before, after, dirty_);
  const std::size_t kept = backdrop_.draws();
  below_.Clear();
  if (kept > 0 && kept <= after.size()) FindChanges(before.first(kept), after.first(kept), below_);
  const long surfaceArea = long(surface.width()) * surface.height();
  const std::size_t steady = CountSteady(before, after, surfaceArea / 4, changed_);
  if (backdrop_.Update(steady, after.size(), dirty_, below_, surfaceArea)) {
    return PaintWhole(after, steady);
  }
  const auto painted = after.subspan(backdrop_.draws());
  if (backdrop_.draws() > 0) UpdateBackdrop(after.first(backdrop_.draws()), painted);
  CoverWholeOnlyDraws(painted, dirty_);
  for (const PixelRect& area : dirty_.rects()) RepaintArea(area, painted);
}

// Keeps the first `kept` draws' pixels as the backdrop on the way.
void Repainter::PaintWhole(std::span<const DrawCommand> draws, std::size_t kept) {
  surface_->Clear(clearColor_);
  const PixelRect whole{0, 0, surface_->width(), surface_->height()};
  for (std::size_t i = 0; i < draws.size(); ++i) {
    if (i == kept) KeepBackdrop(kept);
    RunCommand(*surface_, draws[i], whole);
  }
  if (kept == draws.size()) KeepBackdrop(kept);
}

void Repainter::KeepBackdrop(std::size_t draws) {
  stale_.Clear();
  if (draws > 0 && surface_->KeepBackdrop()) backdrop_.Kept(draws);
}

// Where one draw covers much of the area, that part is painted from that draw on only, the rest
// as usual.
void Repainter::RepaintArea(const PixelRect& area, std::span<const DrawCommand> painted) {
  const std::size_t cover = LargestCover(area, painted);
  const PixelRect covered = CoveredBy(painted, cover, area);
  const long coveredPixels = long(covered.width) * covered.height;
  if (coveredPixels * 4 < long(area.width) * area.height ||
      CutsWholeOnlyDraw(painted.subspan(cover), covered)) {
    return PaintArea(area, painted);
  }
  pieces_.Clear();
  AddOutside(area, covered, pieces_);
  CoverWholeOnlyDraws(painted, pieces_);
  for (const PixelRect& piece : pieces_.rects()) PaintArea(piece, painted);
  for (const DrawCommand& command : painted.subspan(cover)) {
    RunCommand(*surface_, command, covered);
  }
}

// From the backdrop when one is kept, else from a clear.
void Repainter::PaintArea(const PixelRect& area, std::span<const DrawCommand> painted) {
  if (backdrop_.draws() > 0) {
    surface_->RestoreBackdrop(area);
  } else {
    surface_->ClearArea(area, clearColor_);
  }
  for (const DrawCommand& command : painted) RunCommand(*surface_, command, area);
}

// Brings the backdrop up to date where its own draws changed or it lagged behind, except where a
// draw above covers it: there it lags until nothing covers it any more.
void Repainter::UpdateBackdrop(std::span<const DrawCommand> kept,
                               std::span<const DrawCommand> above) {
  for (const PixelRect& area : below_.rects()) stale_.Add(area);
  stillStale_.Clear();
  for (const PixelRect& area : stale_.rects()) {
    const PixelRect covered = CoveredBy(above, LargestCover(area, above), area);
    stillStale_.Add(covered);
    pieces_.Clear();
    AddOutside(area, covered, pieces_);
    CoverWholeOnlyDraws(kept, pieces_);
    for (const PixelRect& piece : pieces_.rects()) PaintBackdrop(kept, piece);
  }
  std::swap(stale_, stillStale_);
}

// The draw of `above` that covers the largest part of `area`; `above.size()` when none does.
std::size_t Repainter::LargestCover(const PixelRect& area,
                                    std::span<const DrawCommand> above) const {
  std::size_t largest = above.size();
  long largestPixels = 0;
  for (std::size_t i = 0; i < above.size(); ++i) {
    const PixelRect covered = CoveredBy(above, i, area);
    const long pixels = long(covered.width) * covered.height;
    if (pixels > largestPixels) {
      largest = i;
      largestPixels = pixels;
    }
  }
  return largest;
}

// The part of `area` that draw `cover` of `above` covers; empty for `above.size()`.
PixelRect Repainter::CoveredBy(std::span<const DrawCommand> above, std::size_t cover,
                               const PixelRect& area) const {
  if (cover >= above.size()) return {};
  return Intersect(CoverOf(above[cover], surface_->width(), surface_->height()), area);
}

// The kept draws painted anew in `area` and kept; the area is then repainted with everything
// above them.
void Repainter::PaintBackdrop(std::span<const DrawCommand> kept, const PixelRect& area) {
  surface_->ClearArea(area, clearColor_);
  for (const DrawCommand& command : kept) RunCommand(*surface_, command, area);
  surface_->UpdateBackdrop(area);
  dirty_.Add(area);
}

}  // namespace engine
