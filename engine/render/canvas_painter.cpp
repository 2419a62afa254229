/*
 * Walks a canvas's objects from parent to child and adds drawing commands for their graphics to
 * the draw list. Each graphic is first turned into passes, its outline copies and then itself, and
 * the painter for its kind draws once per pass with that pass's shift, colour and style. Upright
 * rectangles become whole-pixel rectangles, others quads with fractional corners. The pass list is
 * shared scratch state, refilled for each graphic, and clips narrow on the way down.
 */
#include "engine/render/canvas_painter.h"

// Sections: passes · walking the canvas · turned rectangles · images · raw images · skeletons ·
// texts.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/render/glyph_cache.h"
#include "engine/render/render_surface.h"
#include "engine/render/ui_renderer.h"
#include "engine/resources/material.h"
#include "engine/resources/shader.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/freetype_font.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/widgets/skeleton_view.h"

namespace engine {
namespace {

// The four diagonal copies an outline draws.
constexpr std::array<std::pair<int, int>, 4> kOutlineDirections{
    {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut
// towards zero and make positions left of or above the surface round differently.
int Round(float value) {
  return static_cast<int>(std::floor(value + 0.5f));
}

// The result points into the graphic's own material and is not owned, so it may be used only while
// the graphic keeps that material.
const Material* SilhouetteOf(const Graphic& graphic) {
  const Material* material = graphic.material().get();
  if (!material) return nullptr;
  const Shader* shader = material->shader.get();
  bool silhouette = shader && shader->shaderName == UiRenderer::kSilhouetteShaderName;
  return silhouette ? material : nullptr;
}

}  // namespace

// ---- passes -------------------------------------------------------------------------------------

PictureStyle CanvasPainter::Pass::style() const {
  return silhouette ? PictureStyle::Silhouette : PictureStyle::Tinted;
}

// Alphas multiply through each stage: an outline alpha of 0.8 with a vertex alpha of 0.5 and a
// group alpha of 0.5 draws at 0.2. Without useGraphicAlpha the vertex alpha is left out, giving
// 0.4.
Color32 CanvasPainter::Pass::ColorFor(Color vertex) const {
  Color drawn = vertex;
  if (outline) {
    drawn = outline->effectColor();
    if (outline->useGraphicAlpha()) drawn.a *= vertex.a;
  }
  drawn.a *= groupAlpha;
  if (silhouette) {
    const Color& one = silhouette->color;
    // The silhouette's colour comes last and replaces the outline's or vertex's, while the alpha
    // gathered so far still counts.
    drawn = {one.r, one.g, one.b, drawn.a * one.a};
  }
  return Color32(drawn);
}

// Fills passes_ in drawing order. Each active outline adds four copies and the graphic itself
// comes last, on top, so two outlines make nine passes. A pass keeps a bare pointer to its
// outline, valid while that component lives.
void CanvasPainter::CollectPasses(const Graphic& graphic, const RectTransform& rect) {
  passes_.clear();
  Pass itself;
  itself.groupAlpha = CanvasGroup::GroupAlpha(graphic.gameObject());
  // Leaves the list empty, which PaintGraphic takes as nothing to draw.
  if (itself.groupAlpha <= 0) return;
  itself.silhouette = SilhouetteOf(graphic);
  Vector3 scale = rect.lossyScale();
  graphic.gameObject().ForEachComponent<Outline>([&](const Outline& outline) {
    if (!outline.isActiveAndEnabled()) return;
    int dx = Round(outline.effectDistance().x * scale.x);
    // The distance is measured with y up and rows count down, hence the minus. A distance of (1,
    // -1) at scale 2 gives dx 2 and dy 2, and the copies then lie two pixels off along each
    // diagonal.
    int dy = Round(-outline.effectDistance().y * scale.y);
    for (auto [signX, signY] : kOutlineDirections) {
      Pass copy = itself;
      copy.dx = signX * dx;
      copy.dy = signY * dy;
      copy.outline = &outline;
      passes_.push_back(copy);
    }
  });
  passes_.push_back(itself);
}

// ---- walking the canvas -------------------------------------------------------------------------

void CanvasPainter::Paint(const Canvas& canvas) {
  // Must come before the walk, which reads the corners of the rectangles as they stand.
  RectTransform::SettleLayout(canvas.transform());
  PaintObject(canvas.gameObject(), {0, 0, list_.width(), list_.height()});
}

// Paints the object before its children, so that children are added later and lie over it. The
// clip is passed by value: what a mask cuts away applies to its own object and those below it,
// while siblings keep the parent's clip.
void CanvasPainter::PaintObject(const GameObject& object, PixelRect clip) {
  // Returning here hides the whole subtree, so the children need no check of their parents.
  if (!object.activeSelf()) return;
  auto* rect = dynamic_cast<const RectTransform*>(&object.transform());
  const auto* mask = object.GetComponent<RectMask>();
  if (rect && mask && mask->isActiveAndEnabled()) clip = Intersect(clip, PixelsOf(*rect));
  // Masks only narrow what shows, so nothing below can show either.
  if (clip.empty()) return;
  const auto* graphic = object.GetComponent<Graphic>();
  if (rect && graphic && graphic->isActiveAndEnabled()) {
    // Set anew for each graphic, because the walk may have left the clip of another subtree in the
    // list.
    list_.SetClip(clip);
    PaintGraphic(*graphic, *rect);
  }
  // Children are visited even when this object has no graphic or a disabled one.
  const Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    PaintObject(transform.GetChild(i)->gameObject(), clip);
  }
}

void CanvasPainter::PaintGraphic(const Graphic& graphic, const RectTransform& rect) {
  CollectPasses(graphic, rect);
  if (passes_.empty()) return;
  // Reached only when there is something to draw, so a fade inside a fully transparent group does
  // not set the flag.
  if (graphic.tintFading()) paintedTimeDriven_ = true;
  // The first matching type decides. A graphic of any other kind adds no commands.
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
    PaintImage(*image, rect, passes_);
  } else if (const auto* rawImage = dynamic_cast<const RawImage*>(&graphic)) {
    PaintRawImage(*rawImage, rect, passes_);
  } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
    PaintText(*text, rect, passes_);
  } else if (const auto* skeleton = dynamic_cast<const SkeletonView*>(&graphic)) {
    PaintSkeletonView(*skeleton, rect, passes_);
  }
}

// The smallest upright rectangle around the four corners. For a turned rectangle it is larger than
// the rectangle itself, and a mask on one clips to this box.
PixelRect CanvasPainter::PixelsOf(const RectTransform& rect) const {
  RectTransform::Corners corners = rect.GetWorldCorners();
  auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  // The surface's rows run down from the top; world y runs up from the bottom.
  float height = static_cast<float>(list_.height());
  // The edges are rounded rather than the size, so rectangles that share an edge also share it in
  // pixels. On a surface 600 high, world y from 100 to 150 becomes rows 450 to 500.
  return PixelRect::Edges(Round(minX), Round(height - maxY), Round(maxX), Round(height - minY));
}

// ---- turned rectangles
// ---------------------------------------------------------------------------

namespace {

// True when the rectangle's edges run along the surface's with its top up and its left on the
// left, as drawn by whole-pixel rectangles; turned (also by a half or quarter turn) or mirrored
// ones are drawn as quads.
bool IsUpright(const RectTransform& rect) {
  constexpr float kTolerance = 1e-3f;
  RectTransform::Corners corners = rect.GetWorldCorners();
  const Vector3& bottomLeft = corners[0];
  const Vector3& topLeft = corners[1];
  const Vector3& topRight = corners[2];
  // Three corners are enough to tell. The two strict comparisons turn away half turns and mirrored
  // rectangles, and also those without width or height.
  return std::abs(bottomLeft.x - topLeft.x) < kTolerance &&
         std::abs(topLeft.y - topRight.y) < kTolerance && topLeft.y > bottomLeft.y &&
         topRight.x > topLeft.x;
}

// The part of the rectangle between the given local edges (y up), on the surface.
SurfaceQuad QuadOf(const RectTransform& rect, float left, float top, float right, float bottom,
                   float surfaceHeight, int dx, int dy) {
  // Clockwise from the top left as seen on an unturned rectangle, so that the picture's corners
  // keep their places when it turns.
  const Vector3 corners[4] = {
      {left, top, 0}, {right, top, 0}, {right, bottom, 0}, {left, bottom, 0}};
  SurfaceQuad quad;
  for (int i = 0; i < 4; ++i) {
    Vector3 world = rect.TransformPoint(corners[i]);
    // The shift is added after the transform, so outline copies move along the surface's axes and
    // do not turn with the rectangle.
    quad[i] = {world.x + static_cast<float>(dx), surfaceHeight - world.y + static_cast<float>(dy)};
  }
  return quad;
}

SurfaceQuad QuadOf(const RectTransform& rect, float surfaceHeight, int dx, int dy) {
  Rect local = rect.rect();
  return QuadOf(rect, local.xMin(), local.yMax(), local.xMax(), local.yMin(), surfaceHeight, dx,
                dy);
}

}  // namespace

// ---- images -------------------------------------------------------------------------------------

namespace {

// Shrinks two borders that do not fit in `size` together, keeping their ratio.
void FitBorders(float& first, float& second, float size) {
  float both = first + second;
  // The second test keeps a sum of zero out of the division. Borders of 30 and 10 in a size of 20
  // get the factor 0.5 and become 15 and 5.
  if (both <= size || both <= 0) return;
  float fit = size / both;
  first *= fit;
  second *= fit;
}

PixelRect SourceOf(const Sprite& sprite) {
  const Rect& region = sprite.rect();
  return PixelRect::Edges(Round(region.xMin()), Round(region.yMin()), Round(region.xMax()),
                          Round(region.yMax()));
}

// Nine pieces: the corners unstretched, the edges stretched along themselves, the centre both
// ways. Borders are in sprite pixels, one per UI unit.
void PaintSliced(DrawList& list, const Sprite& sprite, Vector3 scale, const PixelRect& target,
                 PictureStyle style, Color32 color) {
  const Rect& region = sprite.rect();
  const SpriteBorder& border = sprite.border();
  // Four cut positions bound three columns. A region from 0 to 32 with borders of 8 is cut at 0,
  // 8, 24 and 32.
  std::array<int, 4> sourceX{Round(region.xMin()), Round(region.xMin() + border.left),
                             Round(region.xMax() - border.right), Round(region.xMax())};
  std::array<int, 4> sourceY{Round(region.yMin()), Round(region.yMin() + border.top),
                             Round(region.yMax() - border.bottom), Round(region.yMax())};
  // Borders grow with the rectangle's scale: 8 at scale 2 takes 16 pixels, so a target 100 wide is
  // cut at 0, 16, 84 and 100 from its left.
  float left = border.left * std::abs(scale.x);
  float right = border.right * std::abs(scale.x);
  float top = border.top * std::abs(scale.y);
  float bottom = border.bottom * std::abs(scale.y);
  FitBorders(left, right, static_cast<float>(target.width));
  FitBorders(top, bottom, static_cast<float>(target.height));
  std::array<int, 4> targetX{target.x, target.x + Round(left), target.right() - Round(right),
                             target.right()};
  std::array<int, 4> targetY{target.y, target.y + Round(top), target.bottom() - Round(bottom),
                             target.bottom()};
  // Neighbouring pieces use the same cut position, so rounding cannot open a gap between them.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      list.DrawPicture(
          sprite.pixels(), style,
          PixelRect::Edges(sourceX[column], sourceY[row], sourceX[column + 1], sourceY[row + 1]),
          PixelRect::Edges(targetX[column], targetY[row], targetX[column + 1], targetY[row + 1]),
          color);
    }
  }
}

// The same on a turned rectangle: the nine pieces laid out in its own space, borders in its
// units, one per sprite pixel.
void PaintTurnedSliced(DrawList& list, const Sprite& sprite, const RectTransform& rect, int dx,
                       int dy, PictureStyle style, Color32 color) {
  const Rect& region = sprite.rect();
  const SpriteBorder& border = sprite.border();
  std::array<int, 4> sourceX{Round(region.xMin()), Round(region.xMin() + border.left),
                             Round(region.xMax() - border.right), Round(region.xMax())};
  std::array<int, 4> sourceY{Round(region.yMin()), Round(region.yMin() + border.top),
                             Round(region.yMax() - border.bottom), Round(region.yMax())};
  Rect local = rect.rect();
  // No scale is applied here, unlike for an upright target, because TransformPoint brings it in
  // when the quads are made.
  float left = border.left;
  float right = border.right;
  float top = border.top;
  float bottom = border.bottom;
  FitBorders(left, right, std::abs(local.width));
  FitBorders(top, bottom, std::abs(local.height));
  std::array<float, 4> edgesX{local.xMin(), local.xMin() + left, local.xMax() - right,
                              local.xMax()};
  // Top to bottom, as the picture's rows.
  std::array<float, 4> edgesY{local.yMax(), local.yMax() - top, local.yMin() + bottom,
                              local.yMin()};
  auto surfaceHeight = static_cast<float>(list.height());
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      list.DrawPictureQuad(
          sprite.pixels(), style,
          PixelRect::Edges(sourceX[column], sourceY[row], sourceX[column + 1], sourceY[row + 1]),
          QuadOf(rect, edgesX[column], edgesY[row], edgesX[column + 1], edgesY[row + 1],
                 surfaceHeight, dx, dy),
          color);
    }
  }
}

bool HasBorder(const SpriteBorder& border) {
  return border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0;
}

}  // namespace

// Works out the target once and shifts it by whole pixels for each pass, so every outline copy has
// exactly the size of the image.
void CanvasPainter::PaintImage(const Image& image, const RectTransform& rect, Passes passes) {
  if (!IsUpright(rect)) return PaintTurnedImage(image, rect, passes);
  PixelRect target = PixelsOf(rect);
  Color vertex = image.color() * image.tint();
  const Sprite* sprite = image.activeSprite().get();
  // Without pixels to show, the rectangle is filled with the plain colour.
  bool plain = !sprite || !sprite->pixels();
  // A sliced image whose sprite has no borders is drawn as one stretched picture.
  bool sliced = !plain && image.type() == Image::Type::Sliced && HasBorder(sprite->border());
  for (const Pass& pass : passes) {
    PixelRect moved = target.Offset(pass.dx, pass.dy);
    Color32 color = pass.ColorFor(vertex);
    if (plain) {
      list_.Fill(moved, color);
    } else if (sliced) {
      PaintSliced(list_, *sprite, rect.lossyScale(), moved, pass.style(), color);
    } else {
      list_.DrawPicture(sprite->pixels(), pass.style(), SourceOf(*sprite), moved, color);
    }
  }
}

void CanvasPainter::PaintTurnedImage(const Image& image, const RectTransform& rect, Passes passes) {
  Color vertex = image.color() * image.tint();
  const Sprite* sprite = image.sprite().get();
  bool plain = !sprite || !sprite->pixels();
  bool sliced = !plain && image.type() == Image::Type::Sliced && HasBorder(sprite->border());
  auto surfaceHeight = static_cast<float>(list_.height());
  // Only the source rectangle is rounded; the quads keep their fractional corners, so a slow turn
  // is not forced onto whole pixels.
  for (const Pass& pass : passes) {
    Color32 color = pass.ColorFor(vertex);
    if (plain) {
      list_.FillQuad(QuadOf(rect, surfaceHeight, pass.dx, pass.dy), color);
    } else if (sliced) {
      PaintTurnedSliced(list_, *sprite, rect, pass.dx, pass.dy, pass.style(), color);
    } else {
      list_.DrawPictureQuad(sprite->pixels(), pass.style(), SourceOf(*sprite),
                            QuadOf(rect, surfaceHeight, pass.dx, pass.dy), color);
    }
  }
}

// ---- raw images ---------------------------------------------------------------------------------

void CanvasPainter::PaintRawImage(const RawImage& image, const RectTransform& rect, Passes passes) {
  PixelRect target = PixelsOf(rect);
  Color vertex = image.color() * image.tint();
  const Texture* texture = image.texture().get();
  const bool upright = IsUpright(rect);
  auto surfaceHeight = static_cast<float>(list_.height());
  // Without pixels the rectangle is filled with the colour, as for an image without a sprite.
  if (!texture || !texture->pixels()) {
    for (const Pass& pass : passes) {
      if (upright) {
        list_.Fill(target.Offset(pass.dx, pass.dy), pass.ColorFor(vertex));
      } else {
        list_.FillQuad(QuadOf(rect, surfaceHeight, pass.dx, pass.dy), pass.ColorFor(vertex));
      }
    }
    return;
  }
  // The uv rectangle counts from the bottom-left corner; the picture's rows from the top.
  const Rect& uv = image.uvRect();
  auto width = static_cast<float>(texture->width());
  auto height = static_cast<float>(texture->height());
  // Turning the uv rectangle over swaps its edges: with a height of 64, uv y from 0.5 to 1 is the
  // upper half, rows 0 to 32.
  PixelRect source = PixelRect::Edges(Round(uv.xMin() * width), Round((1 - uv.yMax()) * height),
                                      Round(uv.xMax() * width), Round((1 - uv.yMin()) * height));
  for (const Pass& pass : passes) {
    if (upright) {
      list_.DrawPicture(texture->pixels(), pass.style(), source, target.Offset(pass.dx, pass.dy),
                        pass.ColorFor(vertex));
    } else {
      list_.DrawPictureQuad(texture->pixels(), pass.style(), source,
                            QuadOf(rect, surfaceHeight, pass.dx, pass.dy), pass.ColorFor(vertex));
    }
  }
}

// ---- skeletons ----------------------------------------------------------------------------------

void CanvasPainter::PaintSkeletonView(const SkeletonView& view, const RectTransform& rect,
                                      Passes passes) {
  Color vertex = view.color() * view.tint();
  // The skeleton painter places the parts itself, so each pass hands over its style, colour and
  // shift instead of a target rectangle.
  for (const Pass& pass : passes) {
    skeletons_.Paint(view, rect, pass.style(), pass.ColorFor(vertex),
                     {static_cast<float>(pass.dx), static_cast<float>(pass.dy)});
  }
}

// ---- texts --------------------------------------------------------------------------------------

void CanvasPainter::PaintText(const Text& text, const RectTransform& rect, Passes passes) {
  std::shared_ptr<const Font> font = text.font();
  // Holding the shared pointer above keeps the font alive while this bare one is used. A missing
  // font also gives null here.
  const auto* file = dynamic_cast<const FreeTypeFont*>(font.get());
  if (!file) return;
  Vector3 scale = rect.lossyScale();
  // Glyphs are fetched at the size they have on the surface instead of being stretched: font size
  // 20 at scale 1.5 asks for 30 pixels.
  FontKey key{file->path(), file->faceIndex(),
              Round(static_cast<float>(text.fontSize()) * scale.y)};
  // Turns away texts scaled to nothing and, as the scale is signed, those with a negative vertical
  // scale.
  if (key.pixelSize < 1) return;
  GlyphCache::Face* face = glyphs_.FaceOf(key);
  if (!face) return;
  auto boxHeight = static_cast<float>(face->boxHeight());
  const TextLayout& layout = text.Layout();
  Color tint = text.tint();
  float surfaceHeight = static_cast<float>(list_.height());
  // Passes are the outer loop so that all outline copies lie below all glyphs. With glyphs
  // outermost, the outline of one letter would cover part of the letter before it.
  for (const Pass& pass : passes) {
    for (const TextLine& line : layout.lines) {
      Vector3 lineStart = rect.TransformPoint({line.left, line.top, 0});
      // The face's box is centred on the line.
      float lineTop = surfaceHeight - lineStart.y;
      // Half the spare height goes above the box. A line of height 24 at scale 1.5 takes 36
      // pixels, so a box of 30 starts 3 below the line's top.
      int boxTop = Round(lineTop + (line.height * scale.y - boxHeight) / 2);
      for (const TextGlyph& placed : line.glyphs) {
        const Glyph* glyph = face->Find(placed.character);
        // A character without a glyph leaves its space empty; the others keep their places, which
        // come from the layout.
        if (!glyph) continue;
        // Only the line's start goes through the full transform; from there glyphs advance along
        // the surface's x by their scaled offset. Rounding before the pass's shift keeps outline
        // copies an exact number of pixels away.
        int pen = Round(lineStart.x + placed.x * scale.x);
        PixelRect target{pen + glyph->left, boxTop, glyph->width, glyph->height};
        // The colour is worked out per glyph because each character carries its own.
        list_.DrawPicture(glyph->picture, PictureStyle::Tinted, {0, 0, glyph->width, glyph->height},
                          target.Offset(pass.dx, pass.dy), pass.ColorFor(placed.color * tint));
      }
    }
  }
}

}  // namespace engine
