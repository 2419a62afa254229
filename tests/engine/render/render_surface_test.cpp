/*
 * Draws the same thing twice, once through RenderSurface and once through a plain SDL software
 * renderer, and requires the two pictures to agree in every channel of every pixel. Both sides
 * start from one patterned ground, which has to be laid before any clip is set. The tables hold
 * geometry, clips and tints for regions, stretched and unstretched pictures, fills and turned
 * quads, and a seeded random run adds many more quads. The last test needs no reference picture:
 * it checks single pixels after a kept backdrop is put back.
 */
#include "engine/render/render_surface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "render_test_scene.h"

namespace {

using engine::Color32;
using engine::PictureStyle;
using engine::PixelData;
using engine::PixelRect;
using engine::RenderSurface;

// The sides differ, so a mix-up of width and height cannot cancel out. The tables below use
// literal coordinates chosen for 64 x 48, and changing the size would move their edge cases.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Every channel value over every alpha, so a blend is seen over any pixel it can meet.
Color32 Ground(int x, int y) {
  // The casts keep the low eight bits, so the channels wrap instead of saturating. At (10, 3) the
  // sums 373, 209, 330 and 341 become 117, 209, 74 and 85.
  return {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 53 + x * 5),
          static_cast<std::uint8_t>(x * y * 11), static_cast<std::uint8_t>(x * 29 + y * 17)};
}

// A 12 x 10 picture with a 6 x 4 block of one opaque colour at (3, 2) in a gradient, so a
// sampling of its neighbours would show.
std::shared_ptr<const PixelData> Blocked(Color32 block) {
  return Picture(12, 10, [block](int x, int y) {
    // The bounds are half open: columns 3 to 8 and rows 2 to 5. They have to stay equal to kBlock,
    // or the tests would sample the gradient as well.
    bool inside = x >= 3 && x < 9 && y >= 2 && y < 6;
    return inside ? block
                  : Color32{static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 25),
                            200, static_cast<std::uint8_t>(100 + x * 10)};
  });
}

// The one-colour block that Blocked paints, as x, y, width and height.
constexpr PixelRect kBlock{3, 2, 6, 4};

SDL_Texture* TextureOf(SDL_Renderer* renderer, const PixelData& pixels) {
  // The surface borrows the picture's bytes instead of copying them, so the picture must outlive
  // it. The cast only satisfies SDL's signature, as the bytes are just read here.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
      pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
  // The texture gets its own copy of the pixels, which is why the surface can be freed at once.
  // The caller destroys the texture.
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, from);
  SDL_FreeSurface(from);
  // Filtering is set explicitly because SDL's usual default is the nearest pixel, which would not
  // mix neighbours in a stretched picture.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// What SDL's software renderer draws, used plainly: the ground copied without blending, then
// `draw`.
PixelData PlainSdlOver(const PixelData& ground, const std::function<void(SDL_Renderer*)>& draw) {
  // Using the pixel format of RenderSurface keeps differences in channel layout out of the
  // comparison.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, RenderSurface::PixelFormat());
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* groundTexture = TextureOf(renderer, ground);
  // SDL turns blending on for a texture made from a surface with alpha. That would mix the ground
  // with the empty surface instead of copying its alpha.
  SDL_SetTextureBlendMode(groundTexture, SDL_BLENDMODE_NONE);
  // Null rectangles stretch the whole ground over the whole surface, so the ground must itself be
  // kWidth x kHeight to arrive pixel for pixel.
  SDL_RenderCopy(renderer, groundTexture, nullptr, nullptr);
  draw(renderer);
  // SDL may queue its drawing commands, so they have to be run before the surface's memory is read
  // directly.
  SDL_RenderFlush(renderer);
  PixelData drawn;
  drawn.width = kWidth;
  drawn.height = kHeight;
  drawn.rgba.resize(std::size_t(kWidth) * kHeight * 4);
  // The source uses the surface's own pitch, since SDL may pad rows. The result is tightly packed
  // at 64 * 4 = 256 bytes a row, as DifferingPixels needs.
  SDL_ConvertPixels(kWidth, kHeight, RenderSurface::PixelFormat(), surface->pixels, surface->pitch,
                    SDL_PIXELFORMAT_RGBA32, drawn.rgba.data(), kWidth * 4);
  // Released in the reverse order of dependence: the texture belongs to the renderer, and the
  // renderer draws into the surface.
  SDL_DestroyTexture(groundTexture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return drawn;
}

SDL_Rect ToSdl(const PixelRect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

// The same for the picture's region blended over the ground.
PixelData PlainSdl(const PixelData& ground, const PixelData& picture, const PixelRect& source,
                   const PixelRect& target, const PixelRect& clip, Color32 color) {
  return PlainSdlOver(ground, [&](SDL_Renderer* renderer) {
    SDL_Texture* texture = TextureOf(renderer, picture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // SDL multiplies each texture channel by its modulation over 255, so white at alpha 255 leaves
    // the picture as it is.
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_Rect from = ToSdl(source);
    SDL_Rect to = ToSdl(target);
    SDL_Rect cut = ToSdl(clip);
    // Set inside the callback, after the ground has been copied, so it limits the picture alone.
    SDL_RenderSetClipRect(renderer, &cut);
    SDL_RenderCopy(renderer, texture, &from, &to);
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(texture);
  });
}

// Both pictures must have the same size, because the bytes of `b` are indexed by the length of
// `a`. Two empty pictures give 0.
int DifferingPixels(const PixelData& a, const PixelData& b) {
  int differing = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    for (int channel = 0; channel < 4; ++channel) {
      if (a.rgba[i + channel] != b.rgba[i + channel]) {
        ++differing;
        // A pixel counts once however many of its channels differ.
        break;
      }
    }
  }
  return differing;
}

// Each case takes the block kBlock out of a picture from Blocked. A 6 x 4 target leaves it
// unstretched, while 41 x 29 enlarges it unevenly. In the thin strip case the target ends before
// column 63 and the clip starts at 62, so a single column is left to draw.
const struct {
  const char* name;
  // An alpha of 254 is the nearest value to opaque that still has to blend, and 0 must leave the
  // ground as it was.
  Color32 block;
  PixelRect target;
  PixelRect clip;
  Color32 color;
} kRegionCases[] = {
    {"Unstretched",
     {200, 40, 90, 255},
     {10, 8, 6, 4},
     {0, 0, kWidth, kHeight},
     {255, 255, 255, 255}},
    {"StretchedUp",
     {200, 40, 90, 255},
     {5, 3, 41, 29},
     {0, 0, kWidth, kHeight},
     {255, 255, 255, 255}},
    {"Shrunk", {200, 40, 90, 255}, {20, 20, 5, 3}, {0, 0, kWidth, kHeight}, {255, 255, 255, 255}},
    {"PastTheSurfaceEdge",
     {1, 254, 128, 255},
     {-7, 30, 40, 25},
     {0, 0, kWidth, kHeight},
     {255, 255, 255, 255}},
    {"CutByTheClip", {200, 40, 90, 255}, {5, 3, 41, 29}, {20, 10, 30, 30}, {255, 255, 255, 255}},
    {"AThinStripLeftByTheClip",
     {200, 40, 90, 255},
     {5, 3, 58, 29},
     {62, 0, 2, kHeight},
     {255, 255, 255, 255}},
    {"Tinted", {200, 40, 90, 255}, {5, 3, 41, 29}, {0, 0, kWidth, kHeight}, {255, 128, 0, 255}},
    {"Faded", {200, 40, 90, 255}, {5, 3, 41, 29}, {0, 0, kWidth, kHeight}, {255, 255, 255, 140}},
    {"Translucent",
     {200, 40, 90, 254},
     {5, 3, 41, 29},
     {0, 0, kWidth, kHeight},
     {255, 255, 255, 255}},
    {"Black", {0, 0, 0, 255}, {5, 3, 41, 29}, {0, 0, kWidth, kHeight}, {255, 255, 255, 255}},
    {"White", {255, 255, 255, 255}, {5, 3, 41, 29}, {0, 0, kWidth, kHeight}, {255, 255, 255, 255}},
    {"Clear", {200, 40, 90, 0}, {5, 3, 41, 29}, {0, 0, kWidth, kHeight}, {255, 255, 255, 255}},
    {"ClearTinted", {200, 40, 90, 0}, {5, 3, 41, 29}, {0, 0, kWidth, kHeight}, {90, 200, 255, 190}},
    {"TintedAndCutByTheClip",
     {200, 40, 90, 255},
     {5, 3, 41, 29},
     {21, 10, 29, 30},
     {255, 128, 0, 140}},
};

class RenderSurfaceTest : public testing::Test {
 protected:
  // The surface after the ground and then the region drawn over it.
  PixelData Drawn(const std::shared_ptr<const PixelData>& picture, const PixelRect& source,
                  const PixelRect& target, const PixelRect& clip, Color32 color) {
    // A new surface for each call keeps clips and pixels of earlier cases out of this one.
    RenderSurface surface(kWidth, kHeight);
    ground = Picture(kWidth, kHeight, Ground);
    CopyGround(surface);
    // The clip comes after the ground, which has to cover the whole surface on both sides of the
    // comparison.
    surface.SetClip(clip);
    surface.DrawPicture(picture, PictureStyle::Tinted, source, target, color);
    return surface.Capture();
  }

  // The ground replaces every pixel: a picture whose alpha varies, copied as it is.
  void CopyGround(RenderSurface& surface) {
    // Reads `ground`, so that has to be assigned before this is called. It is null until then.
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(ground->rgba.data()), kWidth,
                                           kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(surface.renderer(), from);
    SDL_FreeSurface(from);
    // Without this the ground's alpha would blend it into what the surface held before, and the
    // two sides would start from different pixels.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(surface.renderer(), texture, nullptr, nullptr);
    // Runs the queued copy now, so the ground lies beneath whatever the surface draws next.
    SDL_RenderFlush(surface.renderer());
    SDL_DestroyTexture(texture);
  }

  // The ground of the latest drawing, kept so that a test can hand the very same pixels to the SDL
  // reference.
  std::shared_ptr<const PixelData> ground;
};

TEST_F(RenderSurfaceTest, ARegionOfOneColourDrawsAsSdlDrawsIt) {
  for (const auto& data : kRegionCases) {
    SCOPED_TRACE(data.name);
    auto picture = Blocked(data.block);
    // Has to run before the reference is made, because Drawn assigns the `ground` that the next
    // statement dereferences.
    PixelData drawn = Drawn(picture, kBlock, data.target, data.clip, data.color);
    PixelData expected = PlainSdl(*ground, *picture, kBlock, data.target, data.clip, data.color);
    EXPECT_EQ(DifferingPixels(drawn, expected), 0);
  }
}

// Every value in each channel, at every alpha below.
TEST_F(RenderSurfaceTest, AnOpaquePictureCopiedIsWhatSdlBlendsOfIt) {
  // As wide as the surface, and also the number of values each of the four pictures covers.
  constexpr int kSide = 64;
  std::vector<std::shared_ptr<const PixelData>> pictures;
  for (int part = 0; part < 4; ++part) {
    pictures.push_back(Picture(kSide, kSide, [part](int x, int y) {
      // Part 0 holds the values 0 to 63, part 1 the values 64 to 127, and so on up to 255. In part
      // 2 the pixel (10, 60) gets 128 + 70 % 64 = 134, so its channels are 134, 121 and 938 % 256
      // = 170.
      const int value = part * 64 + (x + y) % 64;
      return Color32{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(255 - value),
                     static_cast<std::uint8_t>(value * 7), 255};
    }));
  }
  const PixelRect whole{0, 0, kWidth, kHeight};
  // Source and target sizes are equal in each case, so nothing is scaled. The region at (50, 35)
  // is 30 x 20, of which 14 x 13 pixels lie on the surface.
  const struct {
    const char* name;
    PixelRect source;
    PixelRect target;
    PixelRect clip;
  } cases[] = {
      {"Whole", {0, 0, kSide, 40}, {0, 4, kSide, 40}, whole},
      {"ARegionPastTheSurfaceEdge", {5, 3, 30, 20}, {50, 35, 30, 20}, whole},
      {"Clipped", {0, 0, kSide, kHeight}, {0, 0, kSide, kHeight}, {7, 9, 20, 11}},
  };
  for (const auto& picture : pictures) {
    for (const auto& data : cases) {
      SCOPED_TRACE(data.name);
      // An untinted opaque picture keeps its alpha of 255, so the ground must not show through
      // wherever it is drawn.
      PixelData drawn = Drawn(picture, data.source, data.target, data.clip, {255, 255, 255, 255});
      PixelData expected =
          PlainSdl(*ground, *picture, data.source, data.target, data.clip, {255, 255, 255, 255});
      EXPECT_EQ(DifferingPixels(drawn, expected), 0);
    }
  }
}

constexpr PixelRect kWhole{0, 0, kWidth, kHeight};

// Each case names two limits: the clip the whole picture is drawn under, and a smaller part to
// repaint. In "Shrunk" the target covers columns 30 to 36 and rows 20 to 24, and the region cuts
// that to columns 32 to 34. In "RegionAsideFromIt" the two do not meet, so only the ground may
// remain.
const struct {
  const char* name;
  PixelRect source;
  PixelRect target;
  // The clip it is drawn under when the whole surface is painted, and the part repainted.
  PixelRect ownClip;
  // In surface coordinates, like the target, and not relative to the picture. It may reach past
  // the surface.
  PixelRect region;
  Color32 color;
} kStretchCases[] = {
    {"Enlarged", {0, 0, 12, 10}, {3, 4, 53, 37}, kWhole, {10, 7, 21, 30}, {255, 255, 255, 255}},
    {"Shrunk", {0, 0, 12, 10}, {30, 20, 7, 5}, kWhole, {32, 19, 3, 9}, {255, 255, 255, 255}},
    {"OneWayOnly", {2, 1, 8, 8}, {5, 5, 8, 40}, kWhole, {0, 20, kWidth, 3}, {255, 255, 255, 255}},
    {"TintedAndFaded",
     {0, 0, 12, 10},
     {3, 4, 53, 37},
     kWhole,
     {40, 0, 24, 48},
     {250, 100, 20, 150}},
    {"RegionPastThePicture",
     {1, 1, 10, 8},
     {3, 4, 53, 37},
     kWhole,
     {0, 0, 20, 20},
     {255, 255, 255, 255}},
    {"CutByItsOwnClip",
     {0, 0, 12, 10},
     {3, 4, 53, 37},
     {11, 9, 29, 23},
     {15, 0, 9, 48},
     {255, 255, 255, 255}},
    {"ShrunkAndCutByItsOwnClip",
     {1, 0, 11, 10},
     {20, 10, 7, 6},
     {22, 12, 30, 30},
     {0, 13, kWidth, 2},
     {90, 255, 255, 200}},
    {"PastTheSurfaceAndCutByItsOwnClip",
     {0, 0, 12, 10},
     {-9, 20, 53, 37},
     {4, 25, 20, 20},
     {0, 30, 15, 8},
     {255, 255, 255, 255}},
    {"Tinted", {0, 0, 12, 10}, {3, 4, 53, 37}, kWhole, {9, 5, 47, 33}, {250, 100, 20, 255}},
    {"Faded", {0, 0, 12, 10}, {3, 4, 53, 37}, kWhole, {9, 5, 47, 33}, {255, 255, 255, 1}},
    {"PastTheSurfaceEdges",
     {0, 0, 12, 10},
     {-9, -5, 83, 61},
     kWhole,
     {0, 0, kWidth, kHeight},
     kWhite32},
    {"RegionPastTheSurface", {0, 0, 12, 10}, {20, 15, 53, 37}, kWhole, {50, 40, 30, 30}, kWhite32},
    {"RegionAsideFromIt", {0, 0, 12, 10}, {3, 4, 20, 20}, kWhole, {40, 30, 10, 10}, kWhite32},
    {"OneColumnOfIt",
     {0, 0, 12, 10},
     {3, 4, 53, 37},
     kWhole,
     {30, 0, 1, kHeight},
     {90, 200, 255, 190}},
};

// The picture's alpha in white: what SDL is given to draw a silhouette.
PixelData WhiteWithAlphaOf(const PixelData& picture) {
  PixelData white = picture;
  for (std::size_t i = 0; i + 3 < white.rgba.size(); i += 4) {
    // White times the tint gives the tint itself: 255 * 90 / 255 = 90. SDL's ordinary modulation
    // thus paints one flat colour, shaped by the alpha left untouched here.
    white.rgba[i] = white.rgba[i + 1] = white.rgba[i + 2] = 255;
  }
  return white;
}

// A gradient of every alpha, and one of clear, opaque and translucent runs that four neighbouring
// pixels may share or not.
std::vector<std::shared_ptr<const PixelData>> MixedPictures() {
  return {Picture(12, 10,
                  [](int x, int y) {
                    // The alpha climbs mostly along x and wraps near the last column: at (11, 3)
                    // it is 253 + 3 = 256, stored as 0, right beside opaque pixels.
                    return Color32{static_cast<std::uint8_t>(x * 21),
                                   static_cast<std::uint8_t>(y * 27),
                                   static_cast<std::uint8_t>(x * y * 2),
                                   static_cast<std::uint8_t>(x * 23 + y)};
                  }),
          Picture(12, 10, [](int x, int y) {
            // Columns 0 to 3 are clear, 4 to 7 opaque, and 8 to 11 go from 0 in the top row to 252
            // in the bottom one. Enlarging samples across columns 3 and 4 therefore mixes alpha 0
            // with 255.
            const int alpha = x < 4 ? 0 : x < 8 ? 255 : y * 28;
            return Color32{static_cast<std::uint8_t>(255 - x * 21),
                           static_cast<std::uint8_t>(y * 27), 90, static_cast<std::uint8_t>(alpha)};
          })};
}

// A stretched picture repainted inside a smaller region shows there what it shows drawn whole
// under its own clip, in colour or as a silhouette.
TEST_F(RenderSurfaceTest, AStretchedPictureRepaintedInPartMatchesItDrawnWhole) {
  for (const auto& picture : MixedPictures()) {
    for (PictureStyle style : {PictureStyle::Tinted, PictureStyle::Silhouette}) {
      for (const auto& data : kStretchCases) {
        SCOPED_TRACE(data.name);
        RenderSurface surface(kWidth, kHeight);
        ground = Picture(kWidth, kHeight, Ground);
        CopyGround(surface);
        // The surface may paint only where both limits meet. The picture's own clip is also passed
        // to the draw below, so that the two stay distinguishable.
        surface.SetClip(Intersect(data.region, data.ownClip));
        surface.DrawPicture(picture, style, data.source, data.target, data.color, data.ownClip);
        PixelData drawn = surface.Capture();
        // RenderSurface gets the original picture and the style, while SDL has no such style and
        // gets the whitened copy.
        const PixelData shown =
            style == PictureStyle::Silhouette ? WhiteWithAlphaOf(*picture) : *picture;
        // Drawn under the picture's own clip without the region, so it shows the pixels a full
        // repaint would give.
        PixelData expected =
            PlainSdl(*ground, shown, data.source, data.target, data.ownClip, data.color);
        // Outside the region only the ground shows.
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x) {
            // A 1 x 1 rectangle that does not meet the region marks a pixel the repaint must leave
            // alone. In "Enlarged" only columns 10 to 30 and rows 7 to 36 keep the drawn picture.
            if (Intersect({x, y, 1, 1}, data.region).empty()) {
              Color32 below = Ground(x, y);
              // Copies four bytes starting at `r`, which relies on Color32 holding r, g, b and a
              // next to each other in that order. Pixel (2, 1) starts at byte (64 + 2) * 4 = 264.
              std::copy_n(&below.r, 4, &expected.rgba[(std::size_t(y) * kWidth + x) * 4]);
            }
          }
        }
        EXPECT_EQ(DifferingPixels(drawn, expected), 0);
      }
    }
  }
}

// Source and target sizes must match in each case, or the picture would be scaled. In
// "PastTheSurfaceEdges" the target starts at (-5, 42), which leaves 7 columns and 6 rows of the
// picture on the surface.
const struct {
  const char* name;
  PixelRect source;
  PixelRect target;
  PixelRect clip;
  Color32 color;
} kUnstretchedCases[] = {
    {"Whole", {0, 0, 12, 10}, {9, 7, 12, 10}, kWhole, kWhite32},
    {"ARegionOfIt", {3, 2, 7, 6}, {30, 20, 7, 6}, kWhole, kWhite32},
    {"Tinted", {0, 0, 12, 10}, {9, 7, 12, 10}, kWhole, {250, 100, 20, 255}},
    {"Faded", {0, 0, 12, 10}, {9, 7, 12, 10}, kWhole, {255, 255, 255, 1}},
    {"CutByTheClip", {0, 0, 12, 10}, {9, 7, 12, 10}, {13, 9, 5, 30}, {90, 200, 255, 190}},
    {"PastTheSurfaceEdges", {0, 0, 12, 10}, {-5, 42, 12, 10}, kWhole, kWhite32},
    {"OneColumnOfIt", {5, 0, 1, 10}, {60, 3, 1, 10}, kWhole, {90, 200, 255, 190}},
};

// Drawn where it is, as SDL blits it, in colour or as a silhouette.
TEST_F(RenderSurfaceTest, AnUnstretchedPictureBlendsAsSdlBlitsIt) {
  for (const auto& picture : MixedPictures()) {
    for (PictureStyle style : {PictureStyle::Tinted, PictureStyle::Silhouette}) {
      for (const auto& data : kUnstretchedCases) {
        SCOPED_TRACE(data.name);
        RenderSurface surface(kWidth, kHeight);
        ground = Picture(kWidth, kHeight, Ground);
        CopyGround(surface);
        surface.SetClip(data.clip);
        // No separate clip is passed here, unlike in the stretched test: the one set on the
        // surface is also the one SDL gets.
        surface.DrawPicture(picture, style, data.source, data.target, data.color);
        const PixelData shown =
            style == PictureStyle::Silhouette ? WhiteWithAlphaOf(*picture) : *picture;
        EXPECT_EQ(DifferingPixels(surface.Capture(), PlainSdl(*ground, shown, data.source,
                                                              data.target, data.clip, data.color)),
                  0);
      }
    }
  }
}

// The fills meet the surface edge, the clip, both or neither. In "ClipPastTheSurface" the 30 x 30
// clip at (50, 40) leaves a corner of 14 x 8 pixels.
const struct {
  const char* name;
  PixelRect target;
  PixelRect clip;
  // The alphas 1 and 254 lie at the ends of the translucent range, where an error in rounding is
  // easiest to miss by eye but still fails an exact comparison.
  Color32 color;
} kFillCases[] = {
    {"Inside", {5, 3, 41, 29}, {0, 0, kWidth, kHeight}, {90, 200, 30, 128}},
    {"CutByTheClip", {5, 3, 41, 29}, {20, 10, 30, 30}, {90, 200, 30, 128}},
    {"PastTheSurfaceEdges", {-7, -3, 80, 60}, {0, 0, kWidth, kHeight}, {255, 0, 255, 77}},
    {"ClipPastTheSurface", {5, 3, 80, 60}, {50, 40, 30, 30}, {255, 0, 255, 77}},
    {"ClipAsideFromIt", {5, 3, 10, 10}, {40, 30, 10, 10}, {90, 200, 30, 128}},
    {"OneColumn", {13, 0, 1, kHeight}, {0, 0, kWidth, kHeight}, {0, 0, 0, 200}},
    {"AlmostClear", {1, 1, 62, 46}, {0, 0, kWidth, kHeight}, {255, 255, 255, 1}},
    {"AlmostOpaque", {1, 1, 62, 46}, {0, 0, kWidth, kHeight}, {3, 250, 128, 254}},
};

// Over the ground and over an opaque fill drawn just before it.
TEST_F(RenderSurfaceTest, ATranslucentFillBlendsAsSdlBlendsIt) {
  // The left 32 columns become opaque and the rest keep the ground's varying alpha, so a fill
  // crossing column 32 blends over both kinds.
  const PixelRect half{0, 0, kWidth / 2, kHeight};
  const Color32 opaque{10, 200, 30, 255};
  for (const auto& data : kFillCases) {
    SCOPED_TRACE(data.name);
    RenderSurface surface(kWidth, kHeight);
    ground = Picture(kWidth, kHeight, Ground);
    CopyGround(surface);
    surface.Fill(half, opaque);
    // Set after the opaque fill, so that the clip cuts the second fill only. The reference below
    // keeps the same order.
    surface.SetClip(data.clip);
    surface.Fill(data.target, data.color);
    PixelData expected = PlainSdlOver(*ground, [&](SDL_Renderer* renderer) {
      SDL_Rect first = ToSdl(half);
      // Writes the opaque colour straight over the ground, which gives what blending at alpha 255
      // should give.
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer, opaque.r, opaque.g, opaque.b, opaque.a);
      SDL_RenderFillRect(renderer, &first);
      SDL_Rect cut = ToSdl(data.clip);
      SDL_RenderSetClipRect(renderer, &cut);
      SDL_Rect rect = ToSdl(data.target);
      // The draw blend mode stays set on the renderer, so it has to be switched before the
      // translucent fill.
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, data.color.r, data.color.g, data.color.b, data.color.a);
      SDL_RenderFillRect(renderer, &rect);
    });
    EXPECT_EQ(DifferingPixels(surface.Capture(), expected), 0);
  }
}

// SDL's software renderer drawing the quad's two triangles, blended, over the same ground.
PixelData PlainSdlQuad(const PixelData& ground, const PixelData& picture, PictureStyle style,
                       const engine::SurfaceQuad& quad, const PixelRect& clip, Color32 color,
                       std::optional<PixelRect> source = std::nullopt) {
  // Without a source the whole picture is used.
  const PixelRect region = source.value_or(PixelRect{0, 0, picture.width, picture.height});
  const auto width = static_cast<float>(picture.width);
  const auto height = static_cast<float>(picture.height);
  // SDL takes texture coordinates as fractions of the picture, measured at pixel edges. A region 3
  // wide at x = 5 in a picture 10 wide runs from 0.5 to 0.8.
  const float left = static_cast<float>(region.x) / width;
  const float right = static_cast<float>(region.right()) / width;
  const float top = static_cast<float>(region.y) / height;
  const float bottom = static_cast<float>(region.bottom()) / height;
  // The order is top left, top right, bottom right, bottom left, and the quad's corners have to
  // follow it or the picture would be twisted.
  const SDL_FPoint uv[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  std::vector<SDL_Vertex> vertices(4);
  for (int i = 0; i < 4; ++i) {
    vertices[i].position = {quad[i].x, quad[i].y};
    // The tint travels in the vertices here, so no colour or alpha modulation is set on the
    // texture.
    vertices[i].color = {color.r, color.g, color.b, color.a};
    vertices[i].tex_coord = uv[i];
  }
  return PlainSdlOver(ground, [&](SDL_Renderer* renderer) {
    SDL_Texture* texture = TextureOf(
        renderer, style == PictureStyle::Silhouette ? WhiteWithAlphaOf(picture) : picture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Both triangles share the diagonal from corner 0 to corner 2. A different split would change
    // which pixels along it belong to which triangle.
    const int triangles[6] = {0, 1, 2, 0, 2, 3};
    SDL_Rect cut = ToSdl(clip);
    SDL_RenderSetClipRect(renderer, &cut);
    SDL_RenderGeometry(renderer, texture, vertices.data(), 4, triangles, 6);
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(texture);
  });
}

// A square of `side` turned by `degrees` about (x, y).
engine::SurfaceQuad Turned(float x, float y, float side, float degrees) {
  // The angle is given in degrees but the cosine and sine need radians.
  const float radians = degrees * 3.14159265f / 180;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float half = side / 2;
  // Offsets from the centre, in the same corner order as the texture coordinates in PlainSdlQuad.
  const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
  engine::SurfaceQuad quad;
  for (int i = 0; i < 4; ++i) {
    // Since y grows downwards, positive angles turn clockwise on screen. With centre (30, 24),
    // side 40 and 90 degrees, the first corner (-20, -20) lands at about (50, 4), the top right.
    quad[i] = {x + c * corners[i][0] - s * corners[i][1],
               y + s * corners[i][0] + c * corners[i][1]};
  }
  return quad;
}

// The angles stay off multiples of 90 degrees, so no edge runs along the pixel grid. Centres such
// as (31.5, 23.7) also put the corners between whole pixels.
const struct {
  const char* name;
  engine::SurfaceQuad quad;
  PixelRect clip;
  Color32 color;
  PictureStyle style;
} kQuadCases[] = {
    {"SlightlyTurned",
     Turned(30, 24, 36, 3.3f),
     {0, 0, kWidth, kHeight},
     {255, 255, 255, 255},
     PictureStyle::Tinted},
    {"TurnedAnEighth",
     Turned(31.5f, 23.7f, 30, 45),
     {0, 0, kWidth, kHeight},
     {255, 255, 255, 255},
     PictureStyle::Tinted},
    {"TurnedBackwards",
     Turned(28, 20, 44, -127.4f),
     {0, 0, kWidth, kHeight},
     {255, 255, 255, 255},
     PictureStyle::Tinted},
    {"Tinted",
     Turned(30, 24, 36, 21),
     {0, 0, kWidth, kHeight},
     {250, 128, 3, 255},
     PictureStyle::Tinted},
    {"Faded",
     Turned(30, 24, 36, 21),
     {0, 0, kWidth, kHeight},
     {255, 255, 255, 77},
     PictureStyle::Tinted},
    {"TintedAndFaded",
     Turned(30, 24, 36, 200),
     {0, 0, kWidth, kHeight},
     {90, 200, 255, 190},
     PictureStyle::Tinted},
    {"Silhouette",
     Turned(30, 24, 36, 33),
     {0, 0, kWidth, kHeight},
     {20, 40, 60, 200},
     PictureStyle::Silhouette},
    {"PastTheSurfaceEdges",
     Turned(5, 40, 50, 17),
     {0, 0, kWidth, kHeight},
     {255, 255, 255, 255},
     PictureStyle::Tinted},
    {"Clipped",
     Turned(30, 24, 40, 62),
     {12, 9, 23, 17},
     {255, 255, 255, 255},
     PictureStyle::Tinted},
};

TEST_F(RenderSurfaceTest, ATurnedPictureBlendsAsSdlsTrianglesBlendIt) {
  // Every alpha, and colours that vary in each channel.
  auto picture = Picture(32, 32, [](int x, int y) {
    // Eight rows of 32 pixels run through the alphas 0 to 255, and the next rows repeat them. Blue
    // can go below zero and wraps: at (31, 31) it is 255 - 961 = -706, stored as 62.
    return Color32{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8),
                   static_cast<std::uint8_t>(255 - x * y), static_cast<std::uint8_t>(y * 32 + x)};
  });
  for (const auto& data : kQuadCases) {
    SCOPED_TRACE(data.name);
    RenderSurface surface(kWidth, kHeight);
    ground = Picture(kWidth, kHeight, Ground);
    CopyGround(surface);
    surface.SetClip(data.clip);
    // Names the full 32 x 32 picture as its source, which matches the default region PlainSdlQuad
    // falls back to.
    surface.DrawPictureQuad(picture, data.style, {0, 0, 32, 32}, data.quad, data.color);
    PixelData expected =
        PlainSdlQuad(*ground, *picture, data.style, data.quad, data.clip, data.color);
    EXPECT_EQ(DifferingPixels(surface.Capture(), expected), 0);
  }
}

// Parallelograms of every size and slant (from under a pixel to past the surface, folded ones
// among them), from any region of pictures of odd sizes, under any clip and colour.
TEST_F(RenderSurfaceTest, AnyTurnedQuadBlendsAsSdlsTrianglesBlendIt) {
  // The fixed seed lets a failing round be repeated with the same library. Adding, removing or
  // reordering a draw from the generator changes what the later rounds test.
  std::mt19937 random(20261225);
  auto between = [&random](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  // Gives 0 to count - 1, so `count` has to be at least 1.
  auto upTo = [&random](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    const int pictureWidth = 1 + upTo(40);
    const int pictureHeight = 1 + upTo(40);
    auto picture = Picture(pictureWidth, pictureHeight, [&](int, int) {
      return Color32{static_cast<std::uint8_t>(upTo(256)), static_cast<std::uint8_t>(upTo(256)),
                     static_cast<std::uint8_t>(upTo(256)), static_cast<std::uint8_t>(upTo(256))};
    });
    // The start is at most the last pixel, which leaves a range of at least 1 for the size. In a
    // picture 10 wide with sourceX 7 the width is 1 to 3, so the region cannot pass the edge.
    const int sourceX = upTo(pictureWidth);
    const int sourceY = upTo(pictureHeight);
    const PixelRect source{sourceX, sourceY, 1 + upTo(pictureWidth - sourceX),
                           1 + upTo(pictureHeight - sourceY)};
    // One round in ten is smaller than a pixel and one may outgrow the surface. Round 21 has size
    // 120, folded corners, the whole surface as clip, a random tint and the Tinted style.
    const float size = round % 10 == 0 ? 0.7f : round % 10 == 1 ? 120.0f : 40.0f;
    // The origin may lie up to 20 pixels outside the surface. Values in braces are evaluated left
    // to right, which keeps the order of the random draws defined.
    const engine::Vector2 origin{between(-20, kWidth + 20), between(-20, kHeight + 20)};
    const engine::Vector2 across{between(-size, size), between(-size, size)};
    const engine::Vector2 down{between(-size, size), between(-size, size)};
    // Opposite sides are parallel by construction: from (10, 10) with across (20, 0) and down (0,
    // 30) the corners are (10, 10), (30, 10), (30, 40) and (10, 40).
    engine::SurfaceQuad quad{origin, origin + across, origin + across + down, origin + down};
    // Exchanging two neighbouring corners makes the outline cross itself, so the two triangles no
    // longer tile a parallelogram.
    if (round % 7 == 0) std::swap(quad[1], quad[2]);
    const int clipX = upTo(kWidth);
    const int clipY = upTo(kHeight);
    // Odd rounds use the whole surface and even ones a clip of at least one pixel that stays
    // inside it.
    const PixelRect clip =
        round % 2 ? PixelRect{0, 0, kWidth, kHeight}
                  : PixelRect{clipX, clipY, 1 + upTo(kWidth - clipX), 1 + upTo(kHeight - clipY)};
    // Two rounds in three are untinted. The others draw an alpha from 1 to 255, so the picture is
    // not faded away completely.
    const Color32 color = round % 3 ? kWhite32
                                    : Color32{static_cast<std::uint8_t>(upTo(256)),
                                              static_cast<std::uint8_t>(upTo(256)),
                                              static_cast<std::uint8_t>(upTo(256)),
                                              static_cast<std::uint8_t>(1 + upTo(255))};
    const PictureStyle style = round % 5 == 0 ? PictureStyle::Silhouette : PictureStyle::Tinted;
    RenderSurface surface(kWidth, kHeight);
    ground = Picture(kWidth, kHeight, Ground);
    CopyGround(surface);
    surface.SetClip(clip);
    surface.DrawPictureQuad(picture, style, source, quad, color);
    const PixelData expected = PlainSdlQuad(*ground, *picture, style, quad, clip, color, source);
    // Stops at the first round that differs, and the trace gives its number.
    ASSERT_EQ(DifferingPixels(surface.Capture(), expected), 0);
  }
}

// Turned pictures drawn one after another under different clips leave nothing of each other
// behind.
TEST_F(RenderSurfaceTest, TurnedPicturesUnderDifferentClipsDrawAsSdlDrawsThem) {
  auto picture = Picture(16, 16, [](int x, int y) {
    return Color32{static_cast<std::uint8_t>(x * 16), 90, static_cast<std::uint8_t>(y * 16), 200};
  });
  const engine::SurfaceQuad first = Turned(30, 24, 40, 30);
  const engine::SurfaceQuad second = Turned(34, 26, 36, 75);
  const PixelRect narrow{20, 15, 10, 10};
  const PixelRect whole{0, 0, kWidth, kHeight};
  RenderSurface surface(kWidth, kHeight);
  ground = Picture(kWidth, kHeight, Ground);
  CopyGround(surface);
  surface.SetClip(whole);
  surface.DrawPictureQuad(picture, PictureStyle::Tinted, {0, 0, 16, 16}, first, kWhite32);
  // The second quad is drawn under the narrow clip and then again under the whole surface, so a
  // row range or an edge kept from the narrow drawing would show in the last one.
  surface.SetClip(narrow);
  surface.DrawPictureQuad(picture, PictureStyle::Tinted, {0, 0, 16, 16}, second, kWhite32);
  surface.SetClip(whole);
  surface.DrawPictureQuad(picture, PictureStyle::Tinted, {0, 0, 16, 16}, second, kWhite32);
  // The reference is built in three steps, each result serving as the ground of the next, because
  // the translucent pictures blend over one another in drawing order.
  PixelData once = PlainSdlQuad(*ground, *picture, PictureStyle::Tinted, first, whole, kWhite32);
  PixelData twice = PlainSdlQuad(once, *picture, PictureStyle::Tinted, second, narrow, kWhite32);
  PixelData expected = PlainSdlQuad(twice, *picture, PictureStyle::Tinted, second, whole, kWhite32);
  EXPECT_EQ(DifferingPixels(surface.Capture(), expected), 0);
}

TEST_F(RenderSurfaceTest, ARestoredBackdropPutsBackWhatWasKeptThereOnly) {
  RenderSurface surface(kWidth, kHeight);
  surface.Clear({10, 20, 30, 255});
  // The kept picture has red in columns 0 to 31 and the darker colour from column 32 on, so the
  // restored strip has to show both.
  surface.Fill({0, 0, 32, 48}, {200, 0, 0, 255});
  // The checks after this depend on a kept backdrop, so the test ends here if none was kept.
  ASSERT_TRUE(surface.KeepBackdrop());
  surface.Clear({0, 0, 255, 255});
  // The strip reaches past the right edge and is expected to end there: columns 30 to 63 and rows
  // 10 to 14 come back.
  surface.RestoreBackdrop({30, 10, 100, 5});
  EXPECT_EQ(surface.PixelAt(30, 10), (Color32{200, 0, 0, 255}));
  EXPECT_EQ(surface.PixelAt(63, 14), (Color32{10, 20, 30, 255}));
  // Row 15 is the first one below the strip and column 29 the last one to its left, so both must
  // still hold the later blue.
  EXPECT_EQ(surface.PixelAt(30, 15), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(surface.PixelAt(29, 10), (Color32{0, 0, 255, 255}));
}

}  // namespace
