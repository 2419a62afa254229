/*
 * Turns encoded picture bytes into sprites and textures and registers the decoders for them by
 * file extension. Both kinds share their pixels through a pointer to const data; a sprite adds a
 * region and a border, which for PNG files may come from text stored in the picture.
 */
#include "engine/ui/texture.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/resources/asset_decoders.h"
#include "engine/resources/picture_decoder.h"
#include "engine/resources/png_text.h"

namespace engine {
namespace {

Rect WholePicture(const std::shared_ptr<const PixelData>& pixels) {
  // A picture without pixels gets an empty region.
  if (!pixels) return {};
  return {0, 0, static_cast<float>(pixels->width), static_cast<float>(pixels->height)};
}

// A PNG's sprite carries its border as text; other sprites have none.
std::unique_ptr<Sprite> DecodeSprite(std::span<const std::uint8_t> bytes, std::string_view source) {
  auto pixels = std::make_shared<const PixelData>(DecodePicture(bytes, source));
  // The format comes from the bytes, not the extension the decoder was chosen by.
  if (ReadPictureHeader(bytes, source).format != PictureFormat::Png) {
    return std::make_unique<Sprite>(std::move(pixels));
  }
  std::optional<std::string> border = FindPngText(bytes, kSpriteBorderKeyword, source);
  if (!border) return std::make_unique<Sprite>(std::move(pixels));
  const SpriteBorder edges = ParseSpriteBorder(*border, pixels->width, pixels->height, source);
  // Computed before the call, because `pixels` is moved from there and argument order is
  // unspecified.
  const Rect whole = WholePicture(pixels);
  return std::make_unique<Sprite>(std::move(pixels), whole, edges);
}

}  // namespace

Sprite::Sprite(std::shared_ptr<const PixelData> pixels)
    : pixels_(std::move(pixels)), rect_(WholePicture(pixels_)) {}

Sprite::Sprite(std::shared_ptr<const PixelData> pixels, Rect rect, SpriteBorder border)
    : pixels_(std::move(pixels)), rect_(rect), border_(border) {}

// Must run before the first picture is loaded through AssetDecoders.
void RegisterPictureDecoders() {
  for (const char* extension : {"png", "jpg", "jpeg"}) {
    AssetDecoders::Instance().Register(AssetKind::Sprite, extension, &DecodeSprite);
    AssetDecoders::Instance().Register(
        AssetKind::Texture, extension,
        [](std::span<const std::uint8_t> bytes, std::string_view source) {
          return std::make_unique<Texture>(
              std::make_shared<const PixelData>(DecodePicture(bytes, source)));
        });
  }
}

}  // namespace engine
