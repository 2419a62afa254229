// Downloaded picture bytes: a decode either gives pixels within the limits or throws.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "engine/resources/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const engine::PixelData picture = engine::DecodePicture({data, size}, "fuzz");
    const std::size_t expected =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    if (picture.rgba.size() != expected) std::abort();
  } catch (const std::exception&) {
  }
  return 0;
}
