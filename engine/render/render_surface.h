#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/render/pixel_rect.h"
#include "engine/render/textured_vertex.h"
#include "engine/scene/math.h"
#include "engine/ui/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FPoint;

namespace engine {

// Four corners on the surface, in pixels from its top-left corner (y down): those of the
// top-left, top-right, bottom-right and bottom-left corners of what is drawn.
using SurfaceQuad = std::array<Vector2, 4>;

// Every pixel a triangle over the quad can touch, with a pixel to spare on each side.
PixelRect ReachOf(const SurfaceQuad& quad);

// How a picture's colours reach the surface.
enum class PictureStyle {
  // Its colours times the draw colour.
  Tinted,
  // Its alpha alone, in the draw colour: a one-colour silhouette.
  Silhouette,
};

// A 32-bit surface of a fixed size (read back as RGBA), drawn on with SDL's software renderer (no
// window, no video driver), and the textures made for it from pictures. Draws blend over what is
// there; they are queued, and reading the pixels runs the queue first. Main thread only.
class RenderSurface {
 public:
  // Throws InvalidOperationException when SDL cannot make the surface or its renderer.
  RenderSurface(int width, int height);
  ~RenderSurface();
  RenderSurface(const RenderSurface&) = delete;
  RenderSurface& operator=(const RenderSurface&) = delete;

  // The SDL pixel format of every surface: the one SDL's software renderer draws on fastest.
  static std::uint32_t PixelFormat();

  int width() const { return width_; }
  int height() const { return height_; }
  // For textures made elsewhere for this surface; they must die before it.
  SDL_Renderer* renderer() const { return renderer_; }

  // Every pixel, clip or not.
  void Clear(Color32 color);
  // Every pixel of `area`, replaced rather than blended.
  void ClearArea(const PixelRect& area, Color32 color);
  // Later draws land only inside `clip`, which is not empty.
  void SetClip(const PixelRect& clip);
  // An opaque colour replaces what is there, which is the same as blending it and faster.
  void Fill(const PixelRect& target, Color32 color);
  // The region `source` of the picture (in its pixels, rows from the top) stretched over `target`.
  void DrawPicture(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                   const PixelRect& source, const PixelRect& target, Color32 color);
  // The same where the clip set narrows `ownClip`, the clip the picture is drawn under when the
  // whole surface is painted: the pixels inside the clip set are those it draws under its own.
  void DrawPicture(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                   const PixelRect& source, const PixelRect& target, Color32 color,
                   const PixelRect& ownClip);
  // True when the picture is stretched so that any clip narrower than its own leaves the pixels
  // inside it as they are under its own: it is stretched as SDL stretches it under its own clip
  // and then blended pixel by pixel.
  static bool StretchesExactly(const PixelData* picture, const PixelRect& source,
                               const PixelRect& target);
  // The same over any quad (a turned one); the source's corners go to the quad's in order.
  void DrawPictureQuad(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                       const PixelRect& source, const SurfaceQuad& target, Color32 color);
  void FillQuad(const SurfaceQuad& target, Color32 color);
  // Triangles of the picture, three indices into `vertices` each.
  void DrawTriangles(const std::shared_ptr<const PixelData>& picture,
                     std::span<const TexturedVertex> vertices, std::span<const int> indices);

  // True when the picture's region is one opaque colour that SDL would draw alike wherever it
  // lands under `clip` on a surface of that size, as a fill of that colour does: DrawPicture
  // fills it so, without sampling or blending.
  static bool DrawsAsFill(const PixelData* picture, PictureStyle style, const PixelRect& source,
                          const PixelRect& target, Color32 color, const PixelRect& clip, int width,
                          int height);

  // Drops the textures of pictures nobody holds any more.
  void ForgetReleasedPictures();

  // Keeps a copy of every pixel as drawn so far (the backdrop), replacing any kept before; false
  // when SDL cannot make room for it (reported).
  bool KeepBackdrop();
  // The pixels of `area` replace those kept there; the backdrop must have been kept.
  void UpdateBackdrop(const PixelRect& area);
  // The kept pixels of `area` replace what is there; the backdrop must have been kept.
  void RestoreBackdrop(const PixelRect& area);

  // The pixels as drawn so far, rows from the top.
  PixelData Capture();
  // The same into `captured`, reusing its buffer.
  void CaptureInto(PixelData& captured);
  // (x, y) from the top-left corner; transparent black outside the surface.
  Color32 PixelAt(int x, int y);

 private:
  struct PictureTexture {
    std::weak_ptr<const PixelData> picture;
    SDL_Texture* texture = nullptr;
  };
  using PictureKey = std::pair<const PixelData*, PictureStyle>;
  // Textures keyed by the picture's address, which its weak pointer checks: a key whose picture
  // died is stale even when a new picture takes its address.
  using Textures = std::map<PictureKey, PictureTexture>;

  // Made on first use; nullptr when SDL refuses (reported).
  SDL_Texture* TextureOf(const std::shared_ptr<const PixelData>& picture, PictureStyle style);
  static SDL_Texture* MakeTexture(SDL_Renderer* renderer, const PixelData& picture,
                                  PictureStyle style);
  // An opaque picture blended untinted leaves its own pixels, which a copy in the surface's format
  // puts there without blending (a plain copy of rows). Nullptr for pictures not opaque.
  SDL_Texture* OpaqueCopyOf(const std::shared_ptr<const PixelData>& picture);
  SDL_Texture* MakeOpaqueCopy(const PixelData& picture);
  // A turned quad blended as SDL's software triangles blend it, in one pass (see
  // BlendQuadAsSdlTriangles). False when SDL's own triangles must draw it: SDL would take it as
  // an upright rectangle, or it is one the one pass does not promise to match.
  bool DrawTurnedQuad(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                      const SurfaceQuad& target, const std::array<SDL_FPoint, 4>& uv,
                      Color32 color);
  // A region of a picture stretched to a size, as SDL stretches it.
  struct Stretch {
    std::weak_ptr<const PixelData> picture;
    PixelRect source;
    int width = 0;
    int height = 0;
    // In the pictures' format.
    std::vector<std::uint8_t> pixels;
    std::uint64_t lastUse = 0;
  };
  // Stretched as SDL stretches it under `ownClip`, then blended under the clip set.
  void DrawStretchedAsSdl(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                          const PixelRect& source, const PixelRect& target, Color32 color,
                          const PixelRect& ownClip);
  // Stretched whole, then blended under the clip set.
  void DrawStretched(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                     const PixelRect& source, const PixelRect& target, Color32 color);
  // Rows of texels in the pictures' format, `pitch` bytes apart, blended over `target` under the
  // clip set as SDL blits a picture of that style and colour.
  void BlendTexels(const std::uint8_t* texels, std::size_t pitch, const PixelRect& target,
                   PictureStyle style, Color32 color);
  // One of the last few stretches made, or a new one in place of the least recently used;
  // nullptr when SDL cannot make it (reported).
  const Stretch* StretchOf(const std::shared_ptr<const PixelData>& picture, const PixelRect& source,
                           int width, int height);
  // Runs the queued draws.
  void Flush();
  // The pixels of `area` from one surface of this size and format to the other.
  void CopyArea(const SDL_Surface& from, SDL_Surface& to, const PixelRect& area);

  int width_;
  int height_;
  // The clip in force, as last set.
  PixelRect clip_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Made on the first KeepBackdrop.
  SDL_Surface* backdrop_ = nullptr;
  Textures textures_;
  // Of opaque pictures, in the surface's format.
  Textures opaqueCopies_;
  // The same picture is often stretched alike several times a frame (a grid of cells) and from
  // frame to frame.
  std::array<Stretch, 8> stretches_;
  std::uint64_t stretchUses_ = 0;
};

}  // namespace engine
