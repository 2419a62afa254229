#pragma once

#include <cstdint>

#include "engine/scene/math.h"

namespace engine {

// Both 16-bit halves of `pairs` (each a product of two bytes, at most 255 * 255) divided by 255,
// rounded down, exactly: x / 255 == (x + 1 + (x >> 8)) >> 8 for every such x.
inline std::uint32_t DividePairsBy255(std::uint32_t pairs) {
  return ((pairs + 0x00010001u + ((pairs >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// SDL's software blend of a texture modulated by a colour (its generic blitters and its
// triangles): colour and alpha modulated, the colour premultiplied by the alpha, then over the
// pixel below, each step rounded down. Modulating by 255 or premultiplying by an alpha of 255
// changes nothing, so those steps run unconditionally; two channels share each multiply.
class ModulatedBlend {
 public:
  explicit ModulatedBlend(Color32 tint)
      : tint_(tint), modulates_(tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255) {}

  // `texel`: a picture's RGBA bytes; `pixel`: ARGB8888. The pixel unchanged where the texel,
  // modulated, is transparent.
  std::uint32_t Over(const std::uint8_t* texel, std::uint32_t pixel) const {
    std::uint32_t alpha = texel[3];
    if (alpha == 0) return pixel;
    std::uint32_t red = texel[0];
    std::uint32_t green = texel[1];
    std::uint32_t blue = texel[2];
    if (!modulates_) {
      if (alpha == 255) return 0xff000000u | red << 16 | green << 8 | blue;
    } else {
      red = red * tint_.r / 255;
      green = green * tint_.g / 255;
      blue = blue * tint_.b / 255;
      alpha = alpha * tint_.a / 255;
    }
    const std::uint32_t redBlue = DividePairsBy255((red << 16 | blue) * alpha);
    const std::uint32_t alphaGreen = alpha << 16 | green * alpha / 255;
    const std::uint32_t keep = 255 - alpha;
    const std::uint32_t belowRedBlue = DividePairsBy255((pixel & 0x00ff00ffu) * keep);
    const std::uint32_t belowAlphaGreen = DividePairsBy255((pixel >> 8 & 0x00ff00ffu) * keep);
    return (redBlue + belowRedBlue) | (alphaGreen + belowAlphaGreen) << 8;
  }

 private:
  Color32 tint_;
  bool modulates_;
};

}  // namespace engine
