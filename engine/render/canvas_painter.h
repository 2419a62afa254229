#pragma once

#include <span>
#include <utility>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/pixel_rect.h"
#include "engine/render/skeleton_painter.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class GlyphCache;
class Image;
class Material;
class Outline;
class RawImage;
class RectTransform;
class SkeletonView;
class Text;

// Records the draws of one root canvas (see UiRenderer for what is drawn and how).
class CanvasPainter {
 public:
  // Both must outlive the painter.
  CanvasPainter(DrawList& list, GlyphCache& glyphs)
      : list_(list), glyphs_(glyphs), skeletons_(list) {}

  void Paint(const Canvas& canvas);
  // Whether something painted since the last call looks different from frame to frame with no
  // change made to it (a colour fade in progress); the note is cleared.
  bool TakeTimeDrivenNote() { return std::exchange(paintedTimeDriven_, false); }

 private:
  // One drawing of a graphic: itself, or a copy an outline puts beneath it.
  struct Pass {
    // In surface pixels.
    int dx = 0;
    int dy = 0;
    // The outline drawing this copy; null for the graphic itself.
    const Outline* outline = nullptr;
    float groupAlpha = 1;
    // The one-colour material; null for the default look.
    const Material* silhouette = nullptr;

    PictureStyle style() const;
    // `vertex` is the colour the graphic gives a part of itself, before its canvas groups.
    Color32 ColorFor(Color vertex) const;
  };
  using Passes = std::span<const Pass>;

  // `clip` is what the masks above the object leave visible.
  void PaintObject(const GameObject& object, PixelRect clip);
  void PaintGraphic(const Graphic& graphic, const RectTransform& rect);
  // Into passes_: the outline copies first, the graphic itself last; none when its canvas groups
  // hide it.
  void CollectPasses(const Graphic& graphic, const RectTransform& rect);
  void PaintImage(const Image& image, const RectTransform& rect, Passes passes);
  // One whose rectangle is turned on the surface, drawn as quads.
  void PaintTurnedImage(const Image& image, const RectTransform& rect, Passes passes);
  void PaintRawImage(const RawImage& image, const RectTransform& rect, Passes passes);
  void PaintText(const Text& text, const RectTransform& rect, Passes passes);
  void PaintSkeletonView(const SkeletonView& view, const RectTransform& rect, Passes passes);

  // The pixels whose centres lie in the rectangle's bounds on the surface.
  PixelRect PixelsOf(const RectTransform& rect) const;

  DrawList& list_;
  GlyphCache& glyphs_;
  SkeletonPainter skeletons_;
  // Those of the graphic being painted; kept to reuse its storage.
  std::vector<Pass> passes_;
  bool paintedTimeDriven_ = false;
};

}  // namespace engine
