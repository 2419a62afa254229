#include "engine/ui/texture.h"

namespace engine {
namespace {

Rect WholePicture(const std::shared_ptr<const PixelData>& pixels) {
  if (!pixels) return {};
  return {0, 0, static_cast<float>(pixels->width), static_cast<float>(pixels->height)};
}

}  // namespace

Sprite::Sprite(std::shared_ptr<const PixelData> pixels)
    : pixels_(std::move(pixels)), rect_(WholePicture(pixels_)) {}

Sprite::Sprite(std::shared_ptr<const PixelData> pixels, Rect rect, SpriteBorder border)
    : pixels_(std::move(pixels)), rect_(rect), border_(border) {}

}  // namespace engine
