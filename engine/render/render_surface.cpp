/*
 * Draws fills, pictures, quads and triangles into a 32-bit surface in memory, partly through SDL's
 * software renderer and partly by blending rows of pixels directly. SDL may queue its commands, so
 * code that touches the pixels itself calls Flush first to keep the drawing order. DrawPicture
 * chooses among a plain fill, an opaque copy, a direct blend, a cached stretch and an SDL texture.
 * The caches hold pictures weakly, so they do not keep a released picture alive. The clip is held
 * both by SDL and in clip_, and the two must change together.
 */
#include "engine/render/render_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/platform/log.h"
#include "engine/render/sdl_blend.h"
#include "engine/render/sdl_triangles.h"

namespace engine {
namespace {

// DrawTriangles passes Color32 values to SDL through a pointer cast, so the two types must have
// the same size.
static_assert(sizeof(Color32) == sizeof(SDL_Color));

// Multiplying by this colour leaves texels unchanged, so drawing code compares against it to find
// pictures that need no modulation.
constexpr Color32 kUntinted{255, 255, 255, 255};

SDL_Rect ToSdl(const PixelRect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

// Two triangles over the quad, the picture's (u, v) at each corner.
void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const SurfaceQuad& target,
              const std::array<SDL_FPoint, 4>& uv, Color32 color) {
  std::array<SDL_Vertex, 4> vertices{};
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = {target[i].x, target[i].y};
    vertices[i].color = {color.r, color.g, color.b, color.a};
    vertices[i].tex_coord = uv[i];
  }
  // The corners go round the quad, so both triangles share the diagonal from corner 0 to corner 2.
  static constexpr std::array<int, 6> kTriangles{0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                     kTriangles.data(), static_cast<int>(kTriangles.size()));
}

// Tells whether the region lies inside the picture and the byte data covers the declared size; the
// direct pixel reads depend on both. An empty region can pass too, and DrawPicture turns those
// away beforehand.
bool Holds(const PixelData& picture, const PixelRect& region) {
  return region.x >= 0 && region.y >= 0 && region.right() <= picture.width &&
         region.bottom() <= picture.height &&
         picture.rgba.size() >= std::size_t(picture.width) * picture.height * 4;
}

// Steps through the alpha bytes, which are at index 3 of each RGBA pixel, and stops at the first
// that is not 255.
bool Opaque(const PixelData& picture) {
  for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
    if (picture.rgba[i] != 255) return false;
  }
  return true;
}

// The one colour of every pixel of the region, when they all share one that is opaque.
std::optional<Color32> OpaqueColourOf(const PixelData& picture, const PixelRect& region) {
  if (!Holds(picture, region)) return std::nullopt;
  // In a picture 10 pixels wide, a region starting at (2, 3) begins at byte (3 * 10 + 2) * 4 =
  // 128.
  const std::uint8_t* first = &picture.rgba[(std::size_t(region.y) * picture.width + region.x) * 4];
  if (first[3] != 255) return std::nullopt;
  for (int y = region.y; y < region.bottom(); ++y) {
    const std::uint8_t* row = &picture.rgba[(std::size_t(y) * picture.width + region.x) * 4];
    for (int x = 0; x < region.width; ++x) {
      // Comparing all four bytes also proves that each pixel is opaque, since the first one is.
      if (std::memcmp(row + std::size_t(x) * 4, first, 4) != 0) return std::nullopt;
    }
  }
  return Color32{first[0], first[1], first[2], 255};
}

// The format SDL makes textures in from the pictures' RGBA bytes.
constexpr std::uint32_t kPictureFormat = SDL_PIXELFORMAT_RGBA32;

// True when no two neighbouring corners share an x or a y: SDL's software renderer then draws
// the quad's triangles as triangles, not as an upright rectangle copied.
bool Turned(const SurfaceQuad& quad) {
  // The modulo pairs the last corner with the first. The upright (0, 0), (10, 0) fails at once on
  // the shared y, while the diamond (5, 0), (10, 5), (5, 10), (0, 5) passes on all four sides.
  for (std::size_t i = 0; i < quad.size(); ++i) {
    const Vector2& next = quad[(i + 1) % quad.size()];
    if (quad[i].x == next.x || quad[i].y == next.y) return false;
  }
  return true;
}

// The word (or four) of texels or pixels at `at`, which need not be aligned.
template <class Word>
Word WordsAt(const std::uint8_t* at) {
  Word words;
  std::memcpy(&words, at, sizeof words);
  return words;
}

// The reverse of WordsAt. Going through memcpy lets a group of pixels start at any address, where
// writing through a wider pointer would need alignment.
template <class Word>
void PutWords(std::uint8_t* at, Word words) {
  std::memcpy(at, &words, sizeof words);
}

// The first pixel of row `row` of `area`.
std::uint8_t* RowOf(SDL_Surface& surface, const PixelRect& area, int row) {
  // Rows are stepped by the surface's pitch, which may exceed the width times 4 because SDL can
  // pad rows.
  return static_cast<std::uint8_t*>(surface.pixels) + std::size_t(area.y + row) * surface.pitch +
         std::size_t(area.x) * 4;
}

// Rows of texels in the pictures' format, `pitch` bytes apart, blended over `area` of `to` by
// `blend`, four at a time and then one at a time.
template <class Blend>
void BlendRows(const std::uint8_t* texels, std::size_t pitch, SDL_Surface& to,
               const PixelRect& area, const Blend& blend) {
  const std::size_t bytes = std::size_t(area.width) * 4;
  for (int row = 0; row < area.height; ++row, texels += pitch) {
    std::uint8_t* pixels = RowOf(to, area, row);
    std::size_t at = 0;
    // A row 10 pixels wide has 40 bytes: two rounds here take 32, and the loop below takes the
    // last two pixels singly.
    for (; at + sizeof(Words4) <= bytes; at += sizeof(Words4)) {
      PutWords(pixels + at, blend.Over(WordsAt<Words4>(texels + at), WordsAt<Words4>(pixels + at)));
    }
    for (; at < bytes; at += 4) {
      PutWords(pixels + at, blend.Over(WordsAt<std::uint32_t>(texels + at),
                                       WordsAt<std::uint32_t>(pixels + at)));
    }
  }
}

// The same for a blend of one colour.
void BlendRows(SDL_Surface& to, const PixelRect& area, const FillBlend& blend) {
  const std::size_t bytes = std::size_t(area.width) * 4;
  for (int row = 0; row < area.height; ++row) {
    std::uint8_t* pixels = RowOf(to, area, row);
    std::size_t at = 0;
    // A group is blended only when it fits in the row whole, so pixels to the right of the area
    // are never written.
    for (; at + sizeof(Words4) <= bytes; at += sizeof(Words4)) {
      PutWords(pixels + at, blend.Over(WordsAt<Words4>(pixels + at)));
    }
    for (; at < bytes; at += 4)
      PutWords(pixels + at, blend.Over(WordsAt<std::uint32_t>(pixels + at)));
  }
}

// Copies the picture with red, green and blue set to 255 and alpha kept, so that a colour
// multiplied in later gives a shape of just that colour.
std::vector<std::uint8_t> WhiteWithAlphaOf(const PixelData& picture) {
  std::vector<std::uint8_t> white = picture.rgba;
  for (std::size_t i = 0; i + 3 < white.size(); i += 4) std::memset(&white[i], 0xff, 3);
  return white;
}

// What SDL_BlitScaled makes of a scaled copy under a clip: the edges the clip cuts moved in
// doubles, source and target rounded, then each kept inside its surface.
struct SdlScaledCopy {
  PixelRect source;
  PixelRect target;
};

SdlScaledCopy CutAsSdlCutsAScaledCopy(const PixelRect& source, const PixelRect& target,
                                      const PixelRect& clip, const PixelRect& picture) {
  struct Span {
    double sourceStart, sourceEnd, targetStart, targetEnd;
  };
  // Cuts one axis, with target positions counted from the clip's start. Source 0 to 10 drawn to
  // target 0 to 20 under a clip from 5 to 15 has scaling 2 and a relative target of -5 to 15. Five
  // pixels go at each end, which is 2.5 texels, leaving source 2.5 to 7.5 and target 5 to 15 once
  // the clip's start is added back.
  auto cut = [](int sourceStart, int sourceSize, int targetStart, int targetSize, int clipStart,
                int clipSize) {
    // The source size is not zero, because DrawPicture returns early for empty rectangles.
    const double scaling = double(targetSize) / sourceSize;
    Span span{double(sourceStart), double(sourceStart) + sourceSize,
              double(targetStart) - clipStart, double(targetStart) - clipStart + targetSize};
    if (span.targetStart < 0) {
      // The target start is negative here, so subtracting moves the source start forward.
      span.sourceStart -= span.targetStart / scaling;
      span.targetStart = 0;
    }
    if (span.targetEnd > clipSize) {
      span.sourceEnd -= (span.targetEnd - clipSize) / scaling;
      span.targetEnd = clipSize;
    }
    span.targetStart += clipStart;
    span.targetEnd += clipStart;
    return span;
  };
  const Span across = cut(source.x, source.width, target.x, target.width, clip.x, clip.width);
  const Span down = cut(source.y, source.height, target.y, target.height, clip.y, clip.height);
  // The size is rounded from the exact difference, not taken between rounded edges: 0.4 to 2.6
  // gives start 0 and size 2, where rounded edges would give 3.
  auto rounded = [](const Span& x, const Span& y, bool ofSource) {
    const double left = ofSource ? x.sourceStart : x.targetStart;
    const double right = ofSource ? x.sourceEnd : x.targetEnd;
    const double top = ofSource ? y.sourceStart : y.targetStart;
    const double bottom = ofSource ? y.sourceEnd : y.targetEnd;
    return PixelRect{int(std::round(left)), int(std::round(top)), int(std::round(right - left)),
                     int(std::round(bottom - top))};
  };
  // Rounding can push a rectangle past its bounds, so both are cut again. A target wholly outside
  // the clip arrives with a negative size and comes out empty.
  return {Intersect(rounded(across, down, true), picture),
          Intersect(rounded(across, down, false), clip)};
}

}  // namespace

PixelRect ReachOf(const SurfaceQuad& quad) {
  float left = quad[0].x;
  float right = quad[0].x;
  float top = quad[0].y;
  float bottom = quad[0].y;
  for (const Vector2& corner : quad) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
    top = std::min(top, corner.y);
    bottom = std::max(bottom, corner.y);
  }
  return PixelRect::Edges(
      static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1,
      static_cast<int>(std::ceil(right)) + 1, static_cast<int>(std::ceil(bottom)) + 1);
}

// The drawing surface, its backdrop and the opaque copies share this format. Its 4 bytes per pixel
// are built into the offset arithmetic, and its channel order differs from the pictures' RGBA
// bytes.
std::uint32_t RenderSurface::PixelFormat() {
  return SDL_PIXELFORMAT_ARGB8888;
}

RenderSurface::RenderSurface(int width, int height)
    : width_(width), height_(height), clip_{0, 0, width, height} {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, PixelFormat());
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // One test covers both failures, since no renderer is made without a surface. The destructor
  // does not run when a constructor throws, so the surface is freed here, after the error text has
  // been copied.
  if (!renderer_) {
    std::string error = SDL_GetError();
    SDL_FreeSurface(surface_);
    throw InvalidOperationException("cannot make a " + std::to_string(width) + " x " +
                                    std::to_string(height) + " render surface: " + error);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

RenderSurface::~RenderSurface() {
  // Textures belong to the renderer and the renderer draws into surface_, so they are released in
  // that order.
  for (Textures* textures : {&textures_, &opaqueCopies_}) {
    for (auto& [key, entry] : *textures) SDL_DestroyTexture(entry.texture);
  }
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  SDL_FreeSurface(backdrop_);
}

void RenderSurface::Clear(Color32 color) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The whole surface stays the clip afterwards, so SDL's drawing and the direct blends are cut
  // alike.
  clip_ = {0, 0, width_, height_};
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderClear(renderer_);
}

void RenderSurface::ClearArea(const PixelRect& area, Color32 color) {
  // An empty rectangle given to SDL as a clip would switch clipping off.
  if (area.empty()) return;
  SDL_Rect rect = ToSdl(area);
  SDL_RenderSetClipRect(renderer_, &rect);
  // The area remains the clip after this call, so later drawing stays inside it until the clip is
  // changed.
  clip_ = area;
  // With blending off the colour replaces what was there, alpha included, even when it is
  // translucent.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(renderer_, &rect);
}

void RenderSurface::SetClip(const PixelRect& clip) {
  // SDL reads an empty clip as "no clipping", so callers skip what an empty clip hides.
  SDL_Rect rect = ToSdl(clip);
  SDL_RenderSetClipRect(renderer_, &rect);
  // The clip is stored as given and may reach past the surface, so the direct blends intersect it
  // with the surface's bounds.
  clip_ = clip;
}

void RenderSurface::Fill(const PixelRect& target, Color32 color) {
  if (target.empty() || color.a == 0) return;
  // Translucent fills are blended here directly. SDL's clip does not apply to that, so the target
  // is cut by hand; an empty result has no rows and draws nothing.
  if (color.a != 255) {
    Flush();
    return BlendRows(*surface_, Intersect(target, Intersect(clip_, {0, 0, width_, height_})),
                     FillBlend(color));
  }
  SDL_Rect rect = ToSdl(target);
  // An opaque colour covers what lies below, so overwriting gives the same result as blending. The
  // mode is set on each call because other methods change it.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(renderer_, &rect);
}

void RenderSurface::DrawPicture(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                                const PixelRect& source, const PixelRect& target, Color32 color) {
  // The current clip serves both to place the stretch and to limit the drawing.
  DrawPicture(picture, style, source, target, color, clip_);
}

void RenderSurface::DrawPicture(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                                const PixelRect& source, const PixelRect& target, Color32 color,
                                const PixelRect& ownClip) {
  // `ownClip` decides which part of a stretched picture is sampled, while clip_ still limits the
  // pixels written. With a narrower clip_ the pixels that remain therefore keep the values they
  // have under the full `ownClip`.
  if (source.empty() || target.empty() || color.a == 0) return;
  if (DrawsAsFill(picture.get(), style, source, target, color, ownClip, width_, height_)) {
    // DrawsAsFill is true only if the region has one opaque colour and the tint is plain white, so
    // the optional holds a value and needs no tinting.
    return Fill(target, *OpaqueColourOf(*picture, source));
  }
  if (StretchesExactly(picture.get(), source, target)) {
    return DrawStretchedAsSdl(picture, style, source, target, color, ownClip);
  }
  SDL_Rect from = ToSdl(source);
  SDL_Rect to = ToSdl(target);
  const bool stretched = source.width != target.width || source.height != target.height;
  // The opaque copy has blending off, so SDL can copy its pixels as they are. A null copy means
  // the picture is not wholly opaque or no copy could be made, and the direct blend below takes
  // over.
  if (!stretched && style == PictureStyle::Tinted && color == kUntinted) {
    if (SDL_Texture* copy = OpaqueCopyOf(picture)) {
      SDL_RenderCopy(renderer_, copy, &from, &to);
      return;
    }
  }
  if (!stretched && picture && Holds(*picture, source)) {
    const std::size_t pitch = std::size_t(picture->width) * 4;
    const std::uint8_t* texels =
        picture->rgba.data() + std::size_t(source.y) * pitch + std::size_t(source.x) * 4;
    return BlendTexels(texels, pitch, target, style, color);
  }
  // What is left is a source reaching past the picture, which SDL cuts to the texture. A null
  // picture or one with too few bytes has no texture and draws nothing.
  SDL_Texture* texture = TextureOf(picture, style);
  if (!texture) return;
  // Modulation stays set on a cached texture, so it is set again before each use.
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopy(renderer_, texture, &from, &to);
}

// True for a change of size whose source lies wholly in the picture, which StretchOf needs because
// it reads the picture's bytes through an SDL surface.
bool RenderSurface::StretchesExactly(const PixelData* picture, const PixelRect& source,
                                     const PixelRect& target) {
  const bool stretched = source.width != target.width || source.height != target.height;
  return picture && stretched && Holds(*picture, source);
}

// SDL stretches a copy that reaches past the surface whole and then clips it; one inside the
// surface it cuts to the clip first, stretching only the part of the source that lands inside.
void RenderSurface::DrawStretchedAsSdl(const std::shared_ptr<const PixelData>& picture,
                                       PictureStyle style, const PixelRect& source,
                                       const PixelRect& target, Color32 color,
                                       const PixelRect& ownClip) {
  const PixelRect surface{0, 0, width_, height_};
  if (Intersect(target, surface) != target) {
    return DrawStretched(picture, style, source, target, color);
  }
  const SdlScaledCopy cut = CutAsSdlCutsAScaledCopy(source, target, Intersect(ownClip, surface),
                                                    {0, 0, picture->width, picture->height});
  // A thin strip can round to no texels or no pixels, and then there is nothing to stretch.
  if (!cut.source.empty() && !cut.target.empty()) {
    DrawStretched(picture, style, cut.source, cut.target, color);
  }
}

void RenderSurface::DrawStretched(const std::shared_ptr<const PixelData>& picture,
                                  PictureStyle style, const PixelRect& source,
                                  const PixelRect& target, Color32 color) {
  // The pointer leads into a cache slot that a later StretchOf call may overwrite, so it is used
  // at once and not kept.
  const Stretch* stretch = StretchOf(picture, source, target.width, target.height);
  if (!stretch) return;
  BlendTexels(stretch->pixels.data(), std::size_t(target.width) * 4, target, style, color);
}

// Cut as SDL cuts a blit: the target inside the clip and the surface, the texels with it.
void RenderSurface::BlendTexels(const std::uint8_t* texels, std::size_t pitch,
                                const PixelRect& target, PictureStyle style, Color32 color) {
  // SDL's own clip does not reach these direct writes, so this intersection alone keeps them
  // inside the surface.
  const PixelRect area = Intersect(target, Intersect(clip_, {0, 0, width_, height_}));
  if (area.empty()) return;
  // The texels move with the cut edge: a target at x 10 cut to start at x 14 skips 4 texels, or 16
  // bytes, in each row.
  texels += std::size_t(area.y - target.y) * pitch + std::size_t(area.x - target.x) * 4;
  Flush();
  // SDL blits pixels with their own alpha unmodulated by a formula of its own. It stretches each
  // channel on its own, so a silhouette's white picture stretched is the stretch made white.
  const bool untinted = color == kUntinted;
  if (style == PictureStyle::Silhouette) {
    if (untinted) return BlendRows(texels, pitch, *surface_, area, Whitened(PixelAlphaBlend{}));
    return BlendRows(texels, pitch, *surface_, area, Whitened(ModulatedBlend(color)));
  }
  if (untinted) return BlendRows(texels, pitch, *surface_, area, PixelAlphaBlend{});
  BlendRows(texels, pitch, *surface_, area, ModulatedBlend(color));
}

const RenderSurface::Stretch* RenderSurface::StretchOf(
    const std::shared_ptr<const PixelData>& picture, const PixelRect& source, int width,
    int height) {
  // Looks for a finished stretch of the same picture, region and size, and otherwise reuses the
  // slot with the lowest lastUse. The counter goes up on each use, so that is the slot unused for
  // longest.
  for (Stretch& stretch : stretches_) {
    // A released picture locks to null and cannot match, even if a new picture now has its old
    // address.
    if (stretch.picture.lock() == picture && stretch.source == source && stretch.width == width &&
        stretch.height == height) {
      stretch.lastUse = ++stretchUses_;
      return &stretch;
    }
  }
  Stretch& oldest =
      *std::min_element(stretches_.begin(), stretches_.end(),
                        [](const Stretch& a, const Stretch& b) { return a.lastUse < b.lastUse; });
  // Its storage is kept for the new stretch.
  oldest.picture.reset();
  // The slot's picture is already reset, so if the stretch fails the half-written slot matches no
  // later request.
  oldest.pixels.resize(std::size_t(width) * height * 4);
  // SDL only reads the picture's pixels while it stretches them.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(picture->rgba.data()), picture->width, picture->height, 32,
      picture->width * 4, kPictureFormat);
  // This surface wraps the slot's own storage, so SDL stretches straight into the cache, and
  // freeing the surface leaves the pixels in place.
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(oldest.pixels.data(), width, height, 32,
                                                       width * 4, kPictureFormat);
  SDL_Rect region = ToSdl(source);
  const bool stretched = from && to && SDL_SoftStretchLinear(from, &region, to, nullptr) == 0;
  SDL_FreeSurface(to);
  SDL_FreeSurface(from);
  if (!stretched) {
    PlatformLog::Write(LogType::Warning,
                       std::string("a stretched picture cannot be drawn: ") + SDL_GetError());
    return nullptr;
  }
  oldest.picture = picture;
  oldest.source = source;
  oldest.width = width;
  oldest.height = height;
  oldest.lastUse = ++stretchUses_;
  return &oldest;
}

void RenderSurface::DrawPictureQuad(const std::shared_ptr<const PixelData>& picture,
                                    PictureStyle style, const PixelRect& source,
                                    const SurfaceQuad& target, Color32 color) {
  if (source.empty() || color.a == 0) return;
  SDL_Texture* texture = TextureOf(picture, style);
  // A texture also proves that the picture exists with a width and height above zero, which the
  // divisions below rely on.
  if (!texture) return;
  // The vertices carry the colour.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  auto width = static_cast<float>(picture->width);
  auto height = static_cast<float>(picture->height);
  // Texture coordinates are fractions of the whole picture: a source from x 16 to 32 in a picture
  // 64 wide gives 0.25 to 0.5.
  float left = static_cast<float>(source.x) / width;
  float right = static_cast<float>(source.right()) / width;
  float top = static_cast<float>(source.y) / height;
  float bottom = static_cast<float>(source.bottom()) / height;
  // The order is top left, top right, bottom right, bottom left, and the target's corners are
  // matched to it one by one.
  const std::array<SDL_FPoint, 4> uv{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
  if (DrawTurnedQuad(picture, style, target, uv, color)) return;
  DrawQuad(renderer_, texture, target, uv, color);
}

bool RenderSurface::DrawTurnedQuad(const std::shared_ptr<const PixelData>& picture,
                                   PictureStyle style, const SurfaceQuad& target,
                                   const std::array<SDL_FPoint, 4>& uv, Color32 color) {
  if (!Turned(target)) return false;
  const PixelRect area = Intersect(ReachOf(target), Intersect(clip_, {0, 0, width_, height_}));
  // True means the quad is dealt with: nothing of it shows, so the caller must not go on to draw
  // it through SDL.
  if (area.empty()) return true;
  Flush();
  // A false result from the blend sends the caller back to SDL's own geometry drawing.
  return BlendQuadAsSdlTriangles(*picture, style == PictureStyle::Silhouette, *surface_, area,
                                 target, uv, color);
}

void RenderSurface::FillQuad(const SurfaceQuad& target, Color32 color) {
  if (color.a == 0) return;
  // Untextured geometry takes the renderer's blend mode, which Fill and ClearArea leave at none,
  // so a translucent quad would otherwise overwrite.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  DrawQuad(renderer_, nullptr, target, {}, color);
}

void RenderSurface::DrawTriangles(const std::shared_ptr<const PixelData>& picture,
                                  std::span<const TexturedVertex> vertices,
                                  std::span<const int> indices) {
  if (vertices.empty() || indices.empty()) return;
  SDL_Texture* texture = TextureOf(picture, PictureStyle::Tinted);
  if (!texture) return;
  // The vertices carry their own colours, so modulation left by an earlier DrawPicture has to be
  // undone.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  constexpr int stride = sizeof(TexturedVertex);
  const TexturedVertex& first = vertices.front();
  // Position, colour and texture coordinates are read in place from the interleaved vertices, so
  // all three use the size of a whole vertex as stride.
  SDL_RenderGeometryRaw(renderer_, texture, &first.x, stride,
                        reinterpret_cast<const SDL_Color*>(&first.color), stride, &first.u, stride,
                        static_cast<int>(vertices.size()), indices.data(),
                        static_cast<int>(indices.size()), sizeof(int));
}

void RenderSurface::ForgetReleasedPictures() {
  for (Textures* textures : {&textures_, &opaqueCopies_}) {
    // The predicate destroys the texture of an entry just before that entry is erased, so no
    // texture is left without an owner. Stretches are not touched; their slots are reused in time.
    std::erase_if(*textures, [](auto& item) {
      if (!item.second.picture.expired()) return false;
      SDL_DestroyTexture(item.second.texture);
      return true;
    });
  }
}

bool RenderSurface::KeepBackdrop() {
  // Queued drawing must reach the pixels first, or the backdrop would lack it.
  Flush();
  // The backdrop is made on the first call and reused by later ones.
  if (!backdrop_) backdrop_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, PixelFormat());
  if (!backdrop_) {
    PlatformLog::Write(LogType::Warning,
                       std::string("the screen's backdrop cannot be kept: ") + SDL_GetError());
    return false;
  }
  // Both surfaces have the same size and format, so the same pitch.
  std::memcpy(backdrop_->pixels, surface_->pixels, std::size_t(surface_->pitch) * height_);
  return true;
}

// Needs an earlier KeepBackdrop that returned true, because backdrop_ is dereferenced here and in
// RestoreBackdrop.
void RenderSurface::UpdateBackdrop(const PixelRect& area) {
  CopyArea(*surface_, *backdrop_, area);
}

void RenderSurface::RestoreBackdrop(const PixelRect& area) {
  CopyArea(*backdrop_, *surface_, area);
}

void RenderSurface::CopyArea(const SDL_Surface& from, SDL_Surface& to, const PixelRect& area) {
  const PixelRect inside = Intersect(area, {0, 0, width_, height_});
  if (inside.empty()) return;
  // This matters in both directions: drawing queued earlier must be in the copy when the surface
  // is read, and must not land on top of the restored pixels when it is written.
  Flush();
  // One offset serves both surfaces because they share size, format and pitch.
  const std::size_t offset = std::size_t(inside.y) * from.pitch + std::size_t(inside.x) * 4;
  const auto* source = static_cast<const std::uint8_t*>(from.pixels) + offset;
  auto* target = static_cast<std::uint8_t*>(to.pixels) + offset;
  for (int row = 0; row < inside.height; ++row) {
    std::memcpy(target, source, std::size_t(inside.width) * 4);
    source += from.pitch;
    target += to.pitch;
  }
}

PixelData RenderSurface::Capture() {
  PixelData captured;
  CaptureInto(captured);
  return captured;
}

void RenderSurface::CaptureInto(PixelData& captured) {
  Flush();
  captured.width = width_;
  captured.height = height_;
  // Resizing keeps the vector's storage, so repeated captures into the same object need no new
  // allocation once it is large enough.
  captured.rgba.resize(std::size_t(width_) * height_ * 4);
  // Converts from the surface's channel order to RGBA bytes and drops any row padding, as the
  // target pitch is exactly the width times 4.
  SDL_ConvertPixels(width_, height_, PixelFormat(), surface_->pixels, surface_->pitch,
                    SDL_PIXELFORMAT_RGBA32, captured.rgba.data(), width_ * 4);
}

Color32 RenderSurface::PixelAt(int x, int y) {
  // A position outside the surface gives a default Color32 instead of reading out of bounds.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  Flush();
  std::uint32_t pixel = 0;
  std::memcpy(&pixel,
              static_cast<const std::uint8_t*>(surface_->pixels) +
                  std::size_t(y) * surface_->pitch + std::size_t(x) * 4,
              sizeof pixel);
  Color32 color;
  SDL_GetRGBA(pixel, surface_->format, &color.r, &color.g, &color.b, &color.a);
  return color;
}

bool RenderSurface::DrawsAsFill(const PixelData* picture, PictureStyle style,
                                const PixelRect& source, const PixelRect& target, Color32 color,
                                const PixelRect& clip, int width, int height) {
  if (!picture || style != PictureStyle::Tinted || color != kUntinted) return false;
  // SDL samples a stretched picture that the clip cuts (but the surface's edges do not) from
  // where the clip cuts it, and may draw none of a thin strip of it.
  const bool stretched = source.width != target.width || source.height != target.height;
  const PixelRect surface{0, 0, width, height};
  // True when the clip removes part of a target that lies wholly on the surface. On a 100 x 100
  // surface, a target from 0 to 20 under a clip starting at 5 is cut, while a target reaching to
  // 120 is not counted, whatever the clip.
  const bool cut = Intersect(target, clip) != target && Intersect(target, surface) == target;
  if (stretched && cut) return false;
  return OpaqueColourOf(*picture, source).has_value();
}

SDL_Texture* RenderSurface::TextureOf(const std::shared_ptr<const PixelData>& picture,
                                      PictureStyle style) {
  if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;
  if (picture->rgba.size() < std::size_t(picture->width) * picture->height * 4) return nullptr;
  // A picture SDL refused keeps its null texture, so it is reported once.
  PictureTexture& entry = textures_[{picture.get(), style}];
  // The map's key holds a bare address, which a new picture may take over once the old one is
  // gone. Comparing the locked owner tells them apart, and a stale texture is then replaced.
  if (entry.picture.lock() == picture) return entry.texture;
  SDL_DestroyTexture(entry.texture);
  entry = {picture, MakeTexture(renderer_, *picture, style)};
  return entry.texture;
}

SDL_Texture* RenderSurface::OpaqueCopyOf(const std::shared_ptr<const PixelData>& picture) {
  if (!picture || !Holds(*picture, {0, 0, picture->width, picture->height})) return nullptr;
  // Null for pictures that are not opaque, so each is looked at once.
  PictureTexture& entry = opaqueCopies_[{picture.get(), PictureStyle::Tinted}];
  if (entry.picture.lock() == picture) return entry.texture;
  SDL_DestroyTexture(entry.texture);
  // The whole picture has to be opaque, not just the part being drawn, because the one copy serves
  // later draws of other regions.
  entry = {picture, Opaque(*picture) ? MakeOpaqueCopy(*picture) : nullptr};
  return entry.texture;
}

SDL_Texture* RenderSurface::MakeOpaqueCopy(const PixelData& picture) {
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
      picture.width * 4, kPictureFormat);
  // Converting to the surface's own format beforehand spares SDL a conversion each time the copy
  // is drawn.
  SDL_Surface* converted = source ? SDL_ConvertSurfaceFormat(source, PixelFormat(), 0) : nullptr;
  SDL_Texture* texture = converted ? SDL_CreateTextureFromSurface(renderer_, converted) : nullptr;
  SDL_FreeSurface(converted);
  SDL_FreeSurface(source);
  // Without a copy the picture is blended as any other.
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return texture;
}

SDL_Texture* RenderSurface::MakeTexture(SDL_Renderer* renderer, const PixelData& picture,
                                        PictureStyle style) {
  // Declared out here because the surface below points into these bytes until the texture has been
  // made.
  std::vector<std::uint8_t> white;
  if (style == PictureStyle::Silhouette) white = WhiteWithAlphaOf(picture);
  const std::uint8_t* pixels =
      style == PictureStyle::Silhouette ? white.data() : picture.rgba.data();
  // SDL only reads the pixels while the texture is made from them.
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels), picture.width,
                                         picture.height, 32, picture.width * 4, kPictureFormat);
  SDL_Texture* texture = source ? SDL_CreateTextureFromSurface(renderer, source) : nullptr;
  SDL_FreeSurface(source);
  if (!texture) {
    PlatformLog::Write(LogType::Warning,
                       std::string("a picture cannot be drawn: ") + SDL_GetError());
    return nullptr;
  }
  // The modes belong to the texture and are set once, so later draws through the cache blend and
  // scale smoothly without setting them again.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// Makes SDL carry out its queued commands. Any new code that reads or writes the pixels of
// surface_ directly has to call this first.
void RenderSurface::Flush() {
  SDL_RenderFlush(renderer_);
}

}  // namespace engine
