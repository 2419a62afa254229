#pragma once

// Sections: Texture · Sprite · decoders.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resources/asset.h"
#include "engine/resources/pixel_data.h"
#include "engine/resources/sprite_border.h"
#include "engine/ui/rect.h"

namespace engine {

// ---- Texture ------------------------------------------------------------------------------------

// A whole picture, drawn by a raw image.
class Texture : public CloneableAsset<Texture> {
 public:
  explicit Texture(std::shared_ptr<const PixelData> pixels) : pixels_(std::move(pixels)) {}

  int width() const { return pixels_ ? pixels_->width : 0; }
  int height() const { return pixels_ ? pixels_->height : 0; }
  // May be empty (a texture without pixels).
  const std::shared_ptr<const PixelData>& pixels() const { return pixels_; }

 private:
  std::shared_ptr<const PixelData> pixels_;
};

// ---- Sprite -------------------------------------------------------------------------------------

// A region of a picture, drawn by an image.
class Sprite : public CloneableAsset<Sprite> {
 public:
  // The whole picture.
  explicit Sprite(std::shared_ptr<const PixelData> pixels);
  // `rect` in pixels of the picture, from its top-left corner, y down (as the rows are stored).
  Sprite(std::shared_ptr<const PixelData> pixels, Rect rect, SpriteBorder border = {});

  const std::shared_ptr<const PixelData>& pixels() const { return pixels_; }
  const Rect& rect() const { return rect_; }
  const SpriteBorder& border() const { return border_; }

 private:
  std::shared_ptr<const PixelData> pixels_;
  Rect rect_;
  SpriteBorder border_;
};

// ---- decoders -----------------------------------------------------------------------------------

// Registers sprites and textures from "png", "jpg" and "jpeg" files with AssetDecoders, decoded
// by DecodePicture with the default limits. A PNG sprite takes the border its
// kSpriteBorderKeyword text names.
void RegisterPictureDecoders();

}  // namespace engine
