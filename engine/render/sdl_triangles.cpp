#include "engine/render/sdl_triangles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/render/sdl_blend.h"

namespace engine {
namespace {

// SDL keeps a triangle's corners in fixed point with one fractional bit, so a pixel's centre is
// at an odd coordinate.
constexpr int kFixedScale = 2;
// Corners further out (in fixed point) could overflow SDL's 32-bit cross products.
constexpr int kLargestCoordinate = 1 << 14;

struct Point {
  int x = 0;
  int y = 0;
};

// A corner where SDL puts it: on the surface in fixed point, and the texel it maps to.
struct Corner {
  Point at;
  Point texel;
};

using Triangle = std::array<Corner, 3>;

int Cross(Point a, Point b, Point c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int AreaOf(const Triangle& t) {
  return Cross(t[0].at, t[1].at, t[2].at);
}

// Which edges own the pixels their line runs through, so two triangles sharing an edge never both
// draw a pixel.
bool IsTopLeft(Point a, Point b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

// A texel coordinate along a row: SDL's interpolated sum divided by the triangle's area, kept as
// a quotient and a remainder that move by constant steps from one pixel to the next. Where a
// triangle covers a pixel the sum is not negative, so this floor is SDL's truncation.
class SteppedTexel {
 public:
  SteppedTexel(std::int64_t sum, std::int64_t step, std::int64_t area)
      : quotient_(FloorDivide(sum, area)),
        remainder_(sum - quotient_ * area),
        stepQuotient_(FloorDivide(step, area)),
        stepRemainder_(step - stepQuotient_ * area),
        area_(area) {}

  std::int64_t at() const { return quotient_; }
  void Next() {
    quotient_ += stepQuotient_;
    remainder_ += stepRemainder_;
    if (remainder_ >= area_) {
      remainder_ -= area_;
      ++quotient_;
    }
  }

 private:
  std::int64_t quotient_;
  std::int64_t remainder_;
  std::int64_t stepQuotient_;
  std::int64_t stepRemainder_;
  std::int64_t area_;
};

// One edge's test along a row: a pixel `x` steps in is inside while value + x * step >= 0.
struct EdgeAlongRow {
  std::int64_t value;
  std::int64_t step;
};

// The pixels [first, last] of a row of `width` inside all three edges; first > last when none.
std::pair<std::int64_t, std::int64_t> SpanInside(const std::array<EdgeAlongRow, 3>& edges,
                                                 int width) {
  std::int64_t first = 0;
  std::int64_t last = width - 1;
  for (const EdgeAlongRow& edge : edges) {
    if (edge.step > 0) {
      first = std::max(first, FloorDivide(-edge.value + edge.step - 1, edge.step));
    } else if (edge.step < 0) {
      last = std::min(last, FloorDivide(edge.value, -edge.step));
    } else if (edge.value < 0) {
      return {1, 0};
    }
  }
  return {first, last};
}

// SDL lowers texel coordinates that reach the largest of the three by one, as its interpolation
// reaches that value itself.
void PullInLargestTexels(Triangle& t) {
  auto pullIn = [&t](int Point::*axis) {
    int smallest = t[0].texel.*axis;
    int largest = smallest;
    for (const Corner& corner : t) {
      smallest = std::min(smallest, corner.texel.*axis);
      largest = std::max(largest, corner.texel.*axis);
    }
    if (largest == smallest) return;
    for (Corner& corner : t) {
      if (corner.texel.*axis == largest) --(corner.texel.*axis);
    }
  };
  pullIn(&Point::x);
  pullIn(&Point::y);
}

// The triangle's texels all inside the picture and its sums inside SDL's integers.
bool WithinSdlsRange(const Triangle& t, const PixelData& picture) {
  const std::int64_t area = std::abs(static_cast<std::int64_t>(AreaOf(t)));
  for (const Corner& corner : t) {
    if (corner.texel.x < 0 || corner.texel.x >= picture.width || corner.texel.y < 0 ||
        corner.texel.y >= picture.height) {
      return false;
    }
  }
  // SDL multiplies the last corner's texel by the area in 32 bits.
  const std::int64_t largest = std::numeric_limits<int>::max();
  return t[2].texel.x * area <= largest && t[2].texel.y * area <= largest;
}

class TriangleBlender {
 public:
  TriangleBlender(const PixelData& picture, bool silhouette, SDL_Surface& to, const PixelRect& clip,
                  Color32 color)
      : picture_(picture), silhouette_(silhouette), to_(to), clip_(clip), blend_(color) {}

  void Blend(const Triangle& t) const;

 private:
  void BlendSpan(std::uint32_t* row, std::int64_t first, std::int64_t last, SteppedTexel u,
                 SteppedTexel v) const;

  const PixelData& picture_;
  bool silhouette_;
  SDL_Surface& to_;
  PixelRect clip_;
  ModulatedBlend blend_;
};

void TriangleBlender::Blend(const Triangle& t) const {
  const Point d0 = t[0].at;
  const Point d1 = t[1].at;
  const Point d2 = t[2].at;
  const int signedArea = Cross(d0, d1, d2);
  if (signedArea == 0) return;
  const int left = std::min({d0.x, d1.x, d2.x});
  const int top = std::min({d0.y, d1.y, d2.y});
  const PixelRect bounds{left >> 1, top >> 1, (std::max({d0.x, d1.x, d2.x}) - left) >> 1,
                         (std::max({d0.y, d1.y, d2.y}) - top) >> 1};
  if (bounds.empty()) return;
  const PixelRect area = Intersect(Intersect(bounds, {0, 0, to_.w, to_.h}), clip_);
  if (area.empty()) return;

  const bool clockwise = signedArea > 0;
  const int turn = clockwise ? 1 : -1;
  const std::int64_t triangleArea = std::abs(signedArea);
  // Each edge's value at the first pixel's centre, its step to the next pixel along a row, its
  // step to the next row, and the bias that keeps a pixel on the line to one edge.
  const Point centre{area.x * kFixedScale + 1, area.y * kFixedScale + 1};
  const std::array<std::pair<Point, Point>, 3> edges{{{d1, d2}, {d2, d0}, {d0, d1}}};
  std::array<std::int64_t, 3> rowValue{};
  std::array<std::int64_t, 3> stepX{};
  std::array<std::int64_t, 3> stepY{};
  std::array<int, 3> bias{};
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const auto& [from, to] = edges[i];
    rowValue[i] = turn * Cross(from, to, centre);
    stepX[i] = turn * (from.y - to.y) * kFixedScale;
    stepY[i] = turn * (to.x - from.x) * kFixedScale;
    bias[i] = IsTopLeft(from, to, clockwise) ? 0 : -1;
  }
  // The texel sums: w0 * (s0 - s2) + w1 * (s1 - s2) + s2 * area, for x and y.
  const Point s0 = t[0].texel;
  const Point s1 = t[1].texel;
  const Point s2 = t[2].texel;
  auto sumOf = [&](std::int64_t w0, std::int64_t w1, int Point::*axis) {
    return w0 * (s0.*axis - s2.*axis) + w1 * (s1.*axis - s2.*axis) + s2.*axis * triangleArea;
  };
  const std::int64_t stepU = sumOf(stepX[0], stepX[1], &Point::x) - s2.x * triangleArea;
  const std::int64_t stepV = sumOf(stepX[0], stepX[1], &Point::y) - s2.y * triangleArea;

  auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to_.pixels) +
                                               std::size_t(area.y) * to_.pitch) +
              area.x;
  for (int y = 0; y < area.height; ++y) {
    const auto [first, last] = SpanInside({{{rowValue[0] + bias[0], stepX[0]},
                                            {rowValue[1] + bias[1], stepX[1]},
                                            {rowValue[2] + bias[2], stepX[2]}}},
                                          area.width);
    if (first <= last) {
      const std::int64_t w0 = rowValue[0] + first * stepX[0];
      const std::int64_t w1 = rowValue[1] + first * stepX[1];
      BlendSpan(row, first, last, SteppedTexel(sumOf(w0, w1, &Point::x), stepU, triangleArea),
                SteppedTexel(sumOf(w0, w1, &Point::y), stepV, triangleArea));
    }
    for (std::size_t i = 0; i < rowValue.size(); ++i) rowValue[i] += stepY[i];
    row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(row) + to_.pitch);
  }
}

// Four pixels at a time where the span allows: SDL's texels gathered, blended side by side.
void TriangleBlender::BlendSpan(std::uint32_t* row, std::int64_t first, std::int64_t last,
                                SteppedTexel u, SteppedTexel v) const {
  const std::uint8_t* texels = picture_.rgba.data();
  const std::size_t pitch = std::size_t(picture_.width) * 4;
  const std::uint32_t whitening = silhouette_ ? 0x00ffffffu : 0;
  auto nextTexel = [&] {
    std::uint32_t texel;
    std::memcpy(&texel, texels + std::size_t(v.at()) * pitch + std::size_t(u.at()) * 4, 4);
    u.Next();
    v.Next();
    return texel | whitening;
  };
  std::int64_t x = first;
  for (; x + 3 <= last; x += 4) {
    // A braced list is evaluated left to right.
    const Words4 texel{nextTexel(), nextTexel(), nextTexel(), nextTexel()};
    Words4 pixel;
    std::memcpy(&pixel, row + x, sizeof pixel);
    pixel = blend_.Over(texel, pixel);
    std::memcpy(row + x, &pixel, sizeof pixel);
  }
  for (; x <= last; ++x) row[x] = blend_.Over(nextTexel(), row[x]);
}

// Where SDL's software renderer puts a corner: its position cut to whole pixels, in fixed point,
// and its texture coordinate cut to a whole texel.
std::optional<Corner> SdlCorner(Vector2 at, SDL_FPoint uv, const PixelData& picture) {
  if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return std::nullopt;
  if (!(std::abs(at.x) * kFixedScale < kLargestCoordinate &&
        std::abs(at.y) * kFixedScale < kLargestCoordinate)) {
    return std::nullopt;
  }
  return Corner{{static_cast<int>(at.x) * kFixedScale, static_cast<int>(at.y) * kFixedScale},
                {static_cast<int>(uv.x * static_cast<float>(picture.width)),
                 static_cast<int>(uv.y * static_cast<float>(picture.height))}};
}

}  // namespace

bool BlendQuadAsSdlTriangles(const PixelData& picture, bool silhouette, SDL_Surface& to,
                             const PixelRect& clip, const std::array<Vector2, 4>& corners,
                             const std::array<SDL_FPoint, 4>& uv, Color32 color) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() < std::size_t(picture.width) * picture.height * 4) {
    return false;
  }
  std::array<Corner, 4> sdl;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const std::optional<Corner> corner = SdlCorner(corners[i], uv[i], picture);
    if (!corner) return false;
    sdl[i] = *corner;
  }
  std::array<Triangle, 2> triangles{{{sdl[0], sdl[1], sdl[2]}, {sdl[0], sdl[2], sdl[3]}}};
  const int firstArea = AreaOf(triangles[0]);
  const int secondArea = AreaOf(triangles[1]);
  if ((firstArea > 0 && secondArea < 0) || (firstArea < 0 && secondArea > 0)) return false;
  for (Triangle& triangle : triangles) {
    PullInLargestTexels(triangle);
    if (AreaOf(triangle) != 0 && !WithinSdlsRange(triangle, picture)) return false;
  }
  const TriangleBlender blender(picture, silhouette, to, clip, color);
  for (const Triangle& triangle : triangles) blender.Blend(triangle);
  return true;
}

}  // namespace engine
