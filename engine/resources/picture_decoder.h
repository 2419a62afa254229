#pragma once

// Sections: formats and limits · header · decoding · resizing · sprite border.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/resources/pixel_data.h"
#include "engine/resources/sprite_border.h"

namespace engine {

// ---- formats and limits -------------------------------------------------------------------------

// The only formats decoded: pictures arrive as untrusted downloads, so no other loader runs.
enum class PictureFormat { Png, Jpeg };

// Bounds checked before a single pixel is decoded: a tiny file can declare a huge picture.
struct PictureLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
  std::size_t maxEncodedBytes = 16 * 1024 * 1024;
};

// ---- header -------------------------------------------------------------------------------------

// What a picture's header declares.
struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  int width = 0;
  int height = 0;
};

// The format from the magic bytes and the size from the PNG IHDR chunk or the JPEG frame header;
// decodes nothing. Throws FormatException, naming `source`, for bytes that are neither format or
// whose header is cut or malformed.
PictureHeader ReadPictureHeader(std::span<const std::uint8_t> bytes, std::string_view source);

// ---- decoding -----------------------------------------------------------------------------------

// The picture as RGBA8. Throws FormatException, naming `source` and what was wrong, for bytes
// over the size limit, a header as above, a declared size over the limits, a JPEG without its
// end-of-image marker (a cut download), or pixel data the loader rejects. Safe on any thread
// once PreparePictureDecoding ran.
PixelData DecodePicture(std::span<const std::uint8_t> bytes, std::string_view source,
                        const PictureLimits& limits = {});

// Sets up the picture loaders, which are not safe to set up from two threads at once. Call on
// the main thread before decoding on another; calling it again does nothing.
void PreparePictureDecoding();
// Frees what the picture loaders kept for the calling thread; a thread that decoded calls it
// before it ends.
void EndPictureDecodingOnThisThread();

// ---- resizing -----------------------------------------------------------------------------------

// Bilinear, with pixel centres aligned and edges clamped. A width or height of 0 or less gives an
// empty picture of that size (0 for a negative one); an empty source gives transparent black.
PixelData ResizeBilinear(const PixelData& picture, int width, int height);

// ---- sprite border -----------------------------------------------------------------------------

// The PNG tEXt keyword under which a sliced sprite's border travels: "LEFT BOTTOM RIGHT TOP", in
// pixels (written by the art pipeline from the picture's source).
inline constexpr std::string_view kSpriteBorderKeyword = "SpriteBorder";

// The border a picture of width x height carries as text. Throws FormatException, naming `source`,
// for anything but four finite non-negative numbers whose opposite edges fit in the picture
// (left + right at most the width, bottom + top at most the height).
SpriteBorder ParseSpriteBorder(std::string_view text, int width, int height,
                               std::string_view source);

}  // namespace engine
