/*
 * Finds which pixels must be painted again between two recorded lists of draws, and judges when
 * the leading draws are worth keeping as a backdrop. FindChanges and CountSteady compare the lists
 * and feed the bounds of differing draws to a DirtyRegion, which merges overlaps as they arrive.
 * CoverWholeOnlyDraws widens such a region around draws that cannot be repainted in part.
 * Backdrop::Update weighs a steady count against the changed areas.
 */
#include "engine/render/dirty_region.h"

#include <algorithm>

namespace engine {

void DirtyRegion::Add(PixelRect rect) {
  if (rect.empty()) return;
  // A merged rectangle may now overlap one it missed before, so merging starts over.
  for (auto it = rects_.begin(); it != rects_.end();) {
    if (!Overlap(*it, rect)) {
      ++it;
      continue;
    }
    // Say x 0-10, y 0-10 and x 20-30, y 0-30 are stored, and x 5-25, y 20-30 is added. It misses
    // the first and joins the second into x 5-30, y 0-30, which now overlaps the first.
    rect = Union(*it, rect);
    rects_.erase(it);
    it = rects_.begin();
  }
  rects_.push_back(rect);
  if (rects_.size() <= kMaxRects) return;
  PixelRect all;
  for (const PixelRect& each : rects_) all = Union(all, each);
  rects_.assign(1, all);
}

long DirtyRegion::area() const {
  long pixels = 0;
  // No two rectangles overlap, so no pixel is counted twice.
  for (const PixelRect& rect : rects_) pixels += long(rect.width) * rect.height;
  return pixels;
}

namespace {

// See CoverWholeOnlyDraws.
bool DrawnWholeOnly(const DrawCommand& command) {
  switch (command.kind) {
    case DrawCommand::Kind::Picture:
      // A picture drawn at its own size can be cut anywhere; a scaled one only where the surface
      // stretches it exactly.
      return (command.source.width != command.target.width ||
              command.source.height != command.target.height) &&
             !RenderSurface::StretchesExactly(command.picture.get(), command.source,
                                              command.target);
    case DrawCommand::Kind::FillQuad:
    case DrawCommand::Kind::PictureQuad:
      return true;
    case DrawCommand::Kind::Fill:
      return false;
  }
  return false;
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
  return Intersect(outer, inner) == inner;
}

// True when it widened a rectangle.
bool WidenOnce(std::span<const DrawCommand> commands, DirtyRegion& region) {
  for (const DrawCommand& command : commands) {
    if (!DrawnWholeOnly(command)) continue;
    for (const PixelRect& rect : region.rects()) {
      if (!Overlap(rect, command.bounds) || Contains(rect, command.bounds)) continue;
      region.Add(command.bounds);
      // Add may erase and move the rectangles this loop is walking, so the walk ends here and the
      // caller starts a new one.
      return true;
    }
  }
  return false;
}

}  // namespace

bool CutsWholeOnlyDraw(std::span<const DrawCommand> commands, const PixelRect& rect) {
  return std::any_of(commands.begin(), commands.end(), [&rect](const DrawCommand& command) {
    return DrawnWholeOnly(command) && Overlap(rect, command.bounds) &&
           !Contains(rect, command.bounds);
  });
}

void CoverWholeOnlyDraws(std::span<const DrawCommand> commands, DirtyRegion& region) {
  // Each pass grows the region, which is bounded by the surface, so this ends.
  while (WidenOnce(commands, region)) {
  }
}

void FindChanges(std::span<const DrawCommand> before, std::span<const DrawCommand> after,
                 DirtyRegion& region) {
  region.Clear();
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t start = 0;
  while (start < shorter && before[start].SameAs(after[start])) ++start;
  std::size_t end = 0;
  // From A B C to A X B C, the start matches 1 and the end 2, leaving only X to repaint. The limit
  // of `shorter - start` keeps a draw from being matched from both ends.
  while (end < shorter - start &&
         before[before.size() - 1 - end].SameAs(after[after.size() - 1 - end])) {
    ++end;
  }
  const auto changedBefore = before.subspan(start, before.size() - start - end);
  const auto changedAfter = after.subspan(start, after.size() - start - end);
  if (changedBefore.size() == changedAfter.size()) {
    for (std::size_t i = 0; i < changedBefore.size(); ++i) {
      if (changedBefore[i].SameAs(changedAfter[i])) continue;
      // The old place must be repainted as well as the new one, or a moved draw would leave its
      // former image behind.
      region.Add(changedBefore[i].bounds);
      region.Add(changedAfter[i].bounds);
    }
    return;
  }
  // With unequal counts there is no pairing by position, so every draw in between counts as
  // changed.
  for (const DrawCommand& command : changedBefore) region.Add(command.bounds);
  for (const DrawCommand& command : changedAfter) region.Add(command.bounds);
}

std::size_t CountSteady(std::span<const DrawCommand> before, std::span<const DrawCommand> after,
                        long wideArea, DirtyRegion& changed) {
  changed.Clear();
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i < before.size() && before[i].SameAs(after[i])) continue;
    changed.Add(after[i].bounds);
    if (i < before.size()) changed.Add(before[i].bounds);
    // Draw i itself is not steady. With a `wideArea` of 1000, separate changes of 200 pixels at
    // draw 2 and 900 at draw 5 give 5.
    if (changed.area() >= wideArea) return i;
  }
  return after.size();
}

bool Backdrop::Update(std::size_t steady, std::size_t drawCount, const DirtyRegion& dirty,
                      const DirtyRegion& below, long surfaceArea) {
  if (draws_ > drawCount || below.area() * 4 >= surfaceArea) draws_ = 0;
  // Compared before lastSteady_ is overwritten: a count that has just grown from 3 to 5 must come
  // again before it is accepted.
  const bool stable = lastSteady_ >= steady;
  lastSteady_ = steady;
  // Only advises; draws_ grows when the caller reports through Kept.
  return steady > draws_ && stable && dirty.area() * 4 >= surfaceArea;
}

void Backdrop::Drop() {
  draws_ = 0;
  // Makes the next positive steady count look new, so a backdrop is not advised at once.
  lastSteady_ = 0;
}

}  // namespace engine
