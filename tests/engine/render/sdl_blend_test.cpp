#include "engine/render/sdl_blend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using engine::Color32;
using engine::ModulatedBlend;

// SDL's generic modulate-and-blend of one texel over one ARGB8888 pixel, step by step.
std::uint32_t PlainModulatedBlend(const std::array<std::uint8_t, 4>& texel, std::uint32_t pixel,
                                  Color32 tint) {
  std::uint32_t r = texel[0] * tint.r / 255u;
  std::uint32_t g = texel[1] * tint.g / 255u;
  std::uint32_t b = texel[2] * tint.b / 255u;
  const std::uint32_t a = texel[3] * tint.a / 255u;
  if (a < 255) {
    r = r * a / 255;
    g = g * a / 255;
    b = b * a / 255;
  }
  const std::uint32_t keep = 255 - a;
  const std::uint32_t outA = a + keep * (pixel >> 24) / 255;
  const std::uint32_t outR = r + keep * (pixel >> 16 & 0xff) / 255;
  const std::uint32_t outG = g + keep * (pixel >> 8 & 0xff) / 255;
  const std::uint32_t outB = b + keep * (pixel & 0xff) / 255;
  return outA << 24 | outR << 16 | outG << 8 | outB;
}

TEST(SdlBlendTest, DividingPairsBy255IsExactForEveryByteProduct) {
  for (std::uint32_t x = 0; x <= 255 * 255; ++x) {
    for (std::uint32_t other : {0u, 255u * 255u}) {
      ASSERT_EQ(engine::DividePairsBy255(x << 16 | other), (x / 255) << 16 | other / 255) << x;
      ASSERT_EQ(engine::DividePairsBy255(other << 16 | x), (other / 255) << 16 | x / 255) << x;
    }
  }
}

// Every texel alpha against every channel value and many pixels below, untinted and tinted.
TEST(SdlBlendTest, AModulatedBlendIsSdlsForEveryAlphaAndChannel) {
  for (Color32 tint : {Color32{255, 255, 255, 255}, Color32{250, 128, 3, 255},
                       Color32{255, 255, 255, 77}, Color32{90, 200, 255, 190}}) {
    const ModulatedBlend blend(tint);
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
      for (std::uint32_t value = 0; value < 256; ++value) {
        const std::array<std::uint8_t, 4> texel{std::uint8_t(value), std::uint8_t(255 - value),
                                                std::uint8_t(value ^ 0x5a), std::uint8_t(alpha)};
        for (std::uint32_t below = 0; below < 256; below += 3) {
          const std::uint32_t pixel =
              (255 - below) << 24 | below << 16 | (below ^ 0xa5) << 8 | (255 - below);
          ASSERT_EQ(blend.Over(texel.data(), pixel), PlainModulatedBlend(texel, pixel, tint))
              << "alpha " << alpha << " value " << value << " below " << below;
        }
      }
    }
  }
}

}  // namespace
