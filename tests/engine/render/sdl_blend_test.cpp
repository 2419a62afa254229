#include "engine/render/sdl_blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using engine::Color32;
using engine::FillBlend;
using engine::ModulatedBlend;
using engine::PixelAlphaBlend;
using engine::Words4;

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
          std::uint32_t word;
          std::memcpy(&word, texel.data(), sizeof word);
          ASSERT_EQ(blend.Over(word, pixel), PlainModulatedBlend(texel, pixel, tint))
              << "alpha " << alpha << " value " << value << " below " << below;
        }
      }
    }
  }
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

constexpr int kSide = 256;

// Every texel value (across) at every alpha, in the pictures' format: each channel takes every
// value along a row. Unskewed, a row has one alpha (four neighbours alike clear or opaque);
// skewed, neighbours differ in alpha and each row has every alpha.
Surface EveryTexel(int skew) {
  Surface texels(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32),
                 &SDL_FreeSurface);
  for (int y = 0; y < kSide; ++y) {
    auto* texel = static_cast<std::uint8_t*>(texels->pixels) + y * texels->pitch;
    for (int x = 0; x < kSide; ++x, texel += 4) {
      const std::uint8_t bytes[4] = {std::uint8_t(x), std::uint8_t(255 - x),
                                     std::uint8_t(x * 7 + 3), std::uint8_t(y + skew * x)};
      std::memcpy(texel, bytes, 4);
    }
  }
  return texels;
}

// ARGB8888 pixels taking every value in each channel along each row; each `shift` puts other
// values below each texel.
Surface Ground(int shift, int height) {
  Surface ground(SDL_CreateRGBSurfaceWithFormat(0, kSide, height, 32, SDL_PIXELFORMAT_ARGB8888),
                 &SDL_FreeSurface);
  for (int y = 0; y < height; ++y) {
    auto* pixel = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(ground->pixels) +
                                                   y * ground->pitch);
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const std::uint32_t a = (x * 5 + y * 3 + shift * 71) & 0xff;
      const std::uint32_t r = (x + y * 13 + shift * 67) & 0xff;
      const std::uint32_t g = ((x * 3) ^ y ^ (shift * 29)) & 0xff;
      const std::uint32_t b = (255 - x + y * 11 + shift * 101) & 0xff;
      pixel[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return ground;
}

std::uint32_t WordAt(const SDL_Surface& surface, int x, int y) {
  std::uint32_t word;
  std::memcpy(&word, static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch + x * 4,
              4);
  return word;
}

Words4 WordsAt(const SDL_Surface& surface, int x, int y) {
  Words4 words;
  std::memcpy(&words, static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch + x * 4,
              sizeof words);
  return words;
}

// SDL blits every texel, tinted, over grounds; the blend gives the same pixels one word and four
// words at a time.
template <class Blend>
void ExpectSdlsBlit(const Blend& blend, Color32 tint) {
  for (int skew = 0; skew < 2; ++skew) {
    Surface texels = EveryTexel(skew);
    SDL_SetSurfaceBlendMode(texels.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(texels.get(), tint.r, tint.g, tint.b);
    SDL_SetSurfaceAlphaMod(texels.get(), tint.a);
    for (int shift = 0; shift < 4; ++shift) {
      Surface ground = Ground(shift, kSide);
      Surface blitted = Ground(shift, kSide);
      ASSERT_EQ(SDL_BlitSurface(texels.get(), nullptr, blitted.get(), nullptr), 0);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; x += 4) {
          const Words4 four = blend.Over(WordsAt(*texels, x, y), WordsAt(*ground, x, y));
          for (int lane = 0; lane < 4; ++lane) {
            const std::uint32_t texel = WordAt(*texels, x + lane, y);
            const std::uint32_t expected = WordAt(*blitted, x + lane, y);
            ASSERT_EQ(four[lane], expected) << "texel " << std::hex << texel;
            ASSERT_EQ(blend.Over(texel, WordAt(*ground, x + lane, y)), expected)
                << "texel " << std::hex << texel;
          }
        }
      }
    }
  }
}

TEST(SdlBlendTest, APixelAlphaBlendIsSdlsUntintedBlit) {
  ExpectSdlsBlit(PixelAlphaBlend{}, {255, 255, 255, 255});
}

TEST(SdlBlendTest, AModulatedBlendOfWordsIsSdlsTintedBlit) {
  for (Color32 tint : {Color32{250, 128, 3, 255}, Color32{255, 255, 255, 77},
                       Color32{90, 200, 255, 190}, Color32{0, 255, 1, 254}}) {
    SCOPED_TRACE(testing::Message()
                 << int(tint.r) << " " << int(tint.g) << " " << int(tint.b) << " " << int(tint.a));
    ExpectSdlsBlit(ModulatedBlend(tint), tint);
  }
}

// SDL's software renderer fills a ground with every colour value at every translucent alpha.
TEST(SdlBlendTest, AFillBlendIsSdlsBlendedFill) {
  constexpr int kRows = 4;
  Surface ground = Ground(0, kRows);
  Surface filled = Ground(0, kRows);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(filled.get());
  ASSERT_NE(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (int alpha = 1; alpha < 255; ++alpha) {
    for (int value = 0; value < 256; ++value) {
      const Color32 color{std::uint8_t(value), std::uint8_t(255 - value),
                          std::uint8_t(value * 7 + 3), std::uint8_t(alpha)};
      std::memcpy(filled->pixels, ground->pixels, std::size_t(ground->pitch) * kRows);
      SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
      SDL_RenderFillRect(renderer, nullptr);
      SDL_RenderFlush(renderer);
      const FillBlend blend(color);
      for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kSide; x += 4) {
          const Words4 four = blend.Over(WordsAt(*ground, x, y));
          for (int lane = 0; lane < 4; ++lane) {
            const std::uint32_t expected = WordAt(*filled, x + lane, y);
            ASSERT_EQ(four[lane], expected) << "alpha " << alpha << " value " << value;
            ASSERT_EQ(blend.Over(WordAt(*ground, x + lane, y)), expected)
                << "alpha " << alpha << " value " << value;
          }
        }
      }
    }
  }
  SDL_DestroyRenderer(renderer);
}

}  // namespace
