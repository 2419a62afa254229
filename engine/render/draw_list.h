#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/pixel_rect.h"
#include "engine/render/render_surface.h"

namespace engine {

// One draw onto a surface, as RenderSurface runs it, with the clip in force and the pixels it may
// touch.
struct DrawCommand {
  enum class Kind : std::uint8_t { Fill, FillQuad, Picture, PictureQuad };

  Kind kind = Kind::Fill;
  PictureStyle style = PictureStyle::Tinted;
  Color32 color;
  PixelRect clip;
  // Fill and Picture.
  PixelRect target;
  // FillQuad and PictureQuad.
  SurfaceQuad quad{};
  // Picture and PictureQuad.
  PixelRect source;
  std::shared_ptr<const PixelData> picture;
  // Inside the clip; empty when nothing can show.
  PixelRect bounds;

  // Whether both put the same pixels on the same surface.
  bool SameAs(const DrawCommand& other) const;
};

// The draws of one frame, recorded to be compared with the previous frame's before any pixel is
// touched. Clearing keeps the storage, so a frame that draws no more than the one before
// allocates nothing. Draws that cannot show (empty, transparent, fully clipped) are left out.
class DrawList {
 public:
  DrawList(int width, int height) : width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }

  void Clear();
  // Later draws land only inside `clip`.
  void SetClip(const PixelRect& clip) { clip_ = clip; }
  void Fill(const PixelRect& target, Color32 color);
  void FillQuad(const SurfaceQuad& target, Color32 color);
  void DrawPicture(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                   const PixelRect& source, const PixelRect& target, Color32 color);
  void DrawPictureQuad(const std::shared_ptr<const PixelData>& picture, PictureStyle style,
                       const PixelRect& source, const SurfaceQuad& target, Color32 color);

  std::span<const DrawCommand> commands() const { return commands_; }

 private:
  // Adds it unless nothing of it can show.
  void Add(DrawCommand command, const PixelRect& reach);

  int width_;
  int height_;
  PixelRect clip_;
  std::vector<DrawCommand> commands_;
};

// Where the command replaces every pixel, on a surface of that size, with ones that do not
// depend on what was there (an opaque fill, or what draws as one); empty elsewhere.
PixelRect CoverOf(const DrawCommand& command, int width, int height);

// Runs the command on the surface, clipped also to `region`.
void RunCommand(RenderSurface& surface, const DrawCommand& command, const PixelRect& region);

}  // namespace engine
