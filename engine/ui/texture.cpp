#include "engine/ui/texture.h"

#include <memory>
#include <span>
#include <string_view>

#include "engine/resources/asset_decoders.h"
#include "engine/resources/picture_decoder.h"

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

void RegisterPictureDecoders() {
  for (const char* extension : {"png", "jpg", "jpeg"}) {
    AssetDecoders::Instance().Register(
        AssetKind::Sprite, extension,
        [](std::span<const std::uint8_t> bytes, std::string_view source) {
          return std::make_unique<Sprite>(
              std::make_shared<const PixelData>(DecodePicture(bytes, source)));
        });
    AssetDecoders::Instance().Register(
        AssetKind::Texture, extension,
        [](std::span<const std::uint8_t> bytes, std::string_view source) {
          return std::make_unique<Texture>(
              std::make_shared<const PixelData>(DecodePicture(bytes, source)));
        });
  }
}

}  // namespace engine
