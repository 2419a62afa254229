#pragma once

#include <bit>
#include <cstdint>

#include "engine/scene/math.h"

namespace engine {

// SDL's software blend formulas, reproduced bit for bit. The word forms take a picture's RGBA
// bytes read as one little-endian word (alpha in the top byte, red in the bottom) and ARGB8888
// pixels, and work alike on one word or on `Words4`, four of them lane by lane.
static_assert(std::endian::native == std::endian::little, "texels are read as little-endian words");

// Four words (GCC's and Clang's vector extension); a comparison of two gives `Masks4`.
using Words4 = std::uint32_t __attribute__((vector_size(16)));
using Masks4 = std::int32_t __attribute__((vector_size(16)));

inline std::uint32_t Choose(bool where, std::uint32_t then, std::uint32_t otherwise) {
  return where ? then : otherwise;
}
inline Words4 Choose(Masks4 where, Words4 then, Words4 otherwise) {
  const auto mask = reinterpret_cast<Words4>(where);
  return (then & mask) | (otherwise & ~mask);
}

// True when all four texels are clear, or all four opaque; their alphas are tested two at a time.
using Halves2 = std::uint64_t __attribute__((vector_size(16)));
inline constexpr std::uint64_t kTwoAlphas = 0xff000000ff000000u;
inline bool AllClear(Words4 texels) {
  const auto halves = reinterpret_cast<Halves2>(texels);
  return ((halves[0] | halves[1]) & kTwoAlphas) == 0;
}
inline bool AllOpaque(Words4 texels) {
  const auto halves = reinterpret_cast<Halves2>(texels);
  return (halves[0] & halves[1] & kTwoAlphas) == kTwoAlphas;
}

// Each 16-bit half of `pairs` times the same half of `factors`, every product at most 0xffff: for
// four words at once, eight 16-bit multiplies in one.
using Halfwords8 = std::uint16_t __attribute__((vector_size(16)));
inline std::uint32_t MultiplyPairs(std::uint32_t pairs, std::uint32_t factors) {
  return (pairs >> 16) * (factors >> 16) << 16 | (pairs & 0xffffu) * (factors & 0xffffu);
}
inline Words4 MultiplyPairs(Words4 pairs, Words4 factors) {
  return reinterpret_cast<Words4>(reinterpret_cast<Halfwords8>(pairs) *
                                  reinterpret_cast<Halfwords8>(factors));
}
inline Words4 MultiplyPairs(Words4 pairs, std::uint32_t factors) {
  return MultiplyPairs(pairs, Words4{} + factors);
}

// Both 16-bit halves of `pairs` (each a product of two bytes, at most 255 * 255) divided by 255,
// rounded down, exactly: x / 255 == (x + 1 + (x >> 8)) >> 8 for every such x.
template <class Word>
Word DividePairsBy255(Word pairs) {
  return ((pairs + 0x00010001u + ((pairs >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// SDL's software blend of a texture modulated by a colour (its generic blitters and its
// triangles): colour and alpha modulated, the colour premultiplied by the alpha, then over the
// pixel below, each step rounded down. Modulating by 255 or premultiplying by an alpha of 255
// changes nothing, so those steps run unconditionally; two channels share each multiply.
class ModulatedBlend {
 public:
  explicit ModulatedBlend(Color32 tint) : tint_(tint) {}

  // `texel`: a picture's RGBA bytes read as a word; `pixel`: ARGB8888.
  std::uint32_t Over(std::uint32_t texel, std::uint32_t pixel) const {
    return Blended(texel, pixel);
  }
  Words4 Over(Words4 texel, Words4 pixel) const {
    return AllClear(texel) ? pixel : Blended(texel, pixel);
  }

 private:
  // Without a branch: a clear texel adds 0 to 255 / 255 of the pixel below. The alpha rides with
  // green, "premultiplied" by 255 / 255, which leaves it as it is.
  template <class Word>
  Word Blended(Word texel, Word pixel) const {
    const Word redBlue = DividePairsBy255(
        MultiplyPairs((texel & 0xffu) << 16 | (texel >> 16 & 0xffu), tintRedBlue_));
    const Word alphaGreen = DividePairsBy255(
        MultiplyPairs((texel >> 24) << 16 | (texel >> 8 & 0xffu), tintAlphaGreen_));
    const Word alpha = alphaGreen >> 16;
    const Word keep = (255 - alpha) << 16 | (255 - alpha);
    const Word outRedBlue = DividePairsBy255(MultiplyPairs(redBlue, alpha << 16 | alpha)) +
                            DividePairsBy255(MultiplyPairs(pixel & 0x00ff00ffu, keep));
    const Word outAlphaGreen = DividePairsBy255(MultiplyPairs(alphaGreen, 255u << 16 | alpha)) +
                               DividePairsBy255(MultiplyPairs(pixel >> 8 & 0x00ff00ffu, keep));
    return outRedBlue | outAlphaGreen << 8;
  }

  Color32 tint_;
  std::uint32_t tintRedBlue_ = std::uint32_t(tint_.r) << 16 | tint_.b;
  std::uint32_t tintAlphaGreen_ = std::uint32_t(tint_.a) << 16 | tint_.g;
};

// SDL's blit of pixels with their own alpha, unmodulated, from the pictures' format onto
// ARGB8888: each channel moves alpha / 256 of the way to the texel's, rounded down, in wrapping
// 32-bit arithmetic with red and blue sharing a multiply (so blue's borrow can reach red, as in
// SDL); the alpha below keeps (255 - alpha) / 256 of itself. Texels of alpha 0 leave the pixel,
// those of alpha 255 replace it.
class PixelAlphaBlend {
 public:
  std::uint32_t Over(std::uint32_t texel, std::uint32_t pixel) const {
    const std::uint32_t alpha = texel >> 24;
    if (alpha == 0) return pixel;
    if (alpha == 255) return Opaque(texel);
    return Mixed(texel, pixel);
  }

  // Most of a picture is runs of clear or opaque texels, taken four at a time in a few steps.
  Words4 Over(Words4 texel, Words4 pixel) const {
    if (AllClear(texel)) return pixel;
    if (AllOpaque(texel)) return Opaque(texel);
    const Words4 alpha = texel >> 24;
    return Choose(alpha == 0, pixel, Choose(alpha == 255, Opaque(texel), Mixed(texel, pixel)));
  }

 private:
  // Red and blue swapped by turning their pair half round; the alpha is 255 already.
  template <class Word>
  static Word Opaque(Word texel) {
    const Word redBlue = texel & 0x00ff00ffu;
    return (texel & 0xff00ff00u) | redBlue << 16 | redBlue >> 16;
  }

  template <class Word>
  static Word Mixed(Word texel, Word pixel) {
    const Word alpha = texel >> 24;
    const Word redBlue = (texel & 0xffu) << 16 | (texel >> 16 & 0xffu);
    const Word green = texel & 0xff00u;
    const Word belowRedBlue = pixel & 0x00ff00ffu;
    const Word belowGreen = pixel & 0xff00u;
    return ((belowRedBlue + ((redBlue - belowRedBlue) * alpha >> 8)) & 0x00ff00ffu) |
           ((belowGreen + ((green - belowGreen) * alpha >> 8)) & 0xff00u) |
           (alpha + ((pixel >> 24) * (alpha ^ 0xffu) >> 8)) << 24;
  }
};

// `Blend` of the texels made white, their alpha kept: a silhouette's.
template <class Blend>
class Whitened {
 public:
  explicit Whitened(Blend blend) : blend_(blend) {}

  template <class Word>
  Word Over(Word texel, Word pixel) const {
    return blend_.Over(texel | 0x00ffffffu, pixel);
  }

 private:
  Blend blend_;
};

// SDL's blended fill of ARGB8888 pixels with a colour: the colour premultiplied by its alpha,
// plus each channel below (alpha too) times 255 - alpha, each product rounded down.
class FillBlend {
 public:
  explicit FillBlend(Color32 color)
      : premultiplied_(std::uint32_t(color.a) << 24 | std::uint32_t(color.r * color.a / 255) << 16 |
                       std::uint32_t(color.g * color.a / 255) << 8 | color.b * color.a / 255),
        keep_((255u - color.a) << 16 | (255u - color.a)) {}

  template <class Word>
  Word Over(Word pixel) const {
    return (DividePairsBy255(MultiplyPairs(pixel & 0x00ff00ffu, keep_)) |
            DividePairsBy255(MultiplyPairs(pixel >> 8 & 0x00ff00ffu, keep_)) << 8) +
           premultiplied_;
  }

 private:
  std::uint32_t premultiplied_;
  // 255 - alpha in both halves.
  std::uint32_t keep_;
};

}  // namespace engine
