#pragma once

#include <algorithm>

namespace engine {

// A rectangle of whole pixels on a render surface: x right, y down from the top-left corner.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  constexpr bool empty() const { return width <= 0 || height <= 0; }
  constexpr int right() const { return x + width; }
  constexpr int bottom() const { return y + height; }
  constexpr PixelRect Offset(int dx, int dy) const { return {x + dx, y + dy, width, height}; }

  constexpr bool operator==(const PixelRect&) const = default;

  static constexpr PixelRect Edges(int left, int top, int right, int bottom) {
    return {left, top, right - left, bottom - top};
  }
};

// Empty when they do not overlap.
constexpr PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  int left = std::max(a.x, b.x);
  int top = std::max(a.y, b.y);
  int right = std::min(a.right(), b.right());
  int bottom = std::min(a.bottom(), b.bottom());
  if (right <= left || bottom <= top) return {};
  return PixelRect::Edges(left, top, right, bottom);
}

// The smallest rectangle holding both; an empty one adds nothing.
constexpr PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return PixelRect::Edges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.right(), b.right()),
                          std::max(a.bottom(), b.bottom()));
}

constexpr bool Overlap(const PixelRect& a, const PixelRect& b) {
  return !Intersect(a, b).empty();
}

}  // namespace engine
