// Downloaded or bundled picture bytes: a decode either gives pixels within the limits or throws,
// and a sprite border read from the bytes either fits the picture or throws.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "engine/resources/picture_decoder.h"
#include "engine/resources/png_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const engine::PixelData picture = engine::DecodePicture({data, size}, "fuzz");
    const std::size_t expected =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    if (picture.rgba.size() != expected) std::abort();
    const std::optional<std::string> text =
        engine::FindPngText({data, size}, engine::kSpriteBorderKeyword, "fuzz");
    if (!text) return 0;
    const engine::SpriteBorder border =
        engine::ParseSpriteBorder(*text, picture.width, picture.height, "fuzz");
    if (border.left + border.right > static_cast<float>(picture.width) ||
        border.bottom + border.top > static_cast<float>(picture.height)) {
      std::abort();
    }
  } catch (const std::exception&) {
  }
  return 0;
}
