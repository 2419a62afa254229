#pragma once

#include <SDL.h>

#include <array>

#include "engine/render/pixel_rect.h"
#include "engine/resources/pixel_data.h"
#include "engine/scene/math.h"

namespace engine {

// A picture's quad blended over an ARGB8888 surface as SDL's software renderer blends the two
// triangles (corners 0-1-2, then 0-2-3) that SDL_RenderGeometry is given for it: the same texel
// for every pixel (SDL's fixed-point edges, top-left rule and texel interpolation, worked out
// step by step instead of with a 64-bit division per pixel) and the same formula as a texture
// modulated by one vertex colour, in one pass. `silhouette` draws the picture's alpha in white.
// False, with nothing drawn, where it cannot promise SDL's pixels: texture coordinates outside
// [0, 1], triangles turning opposite ways (a folded quad, whose triangles SDL may draw over each
// other), corners beyond the range SDL's 32-bit arithmetic holds.
bool BlendQuadAsSdlTriangles(const PixelData& picture, bool silhouette, SDL_Surface& to,
                             const PixelRect& clip, const std::array<Vector2, 4>& corners,
                             const std::array<SDL_FPoint, 4>& uv, Color32 color);

}  // namespace engine
