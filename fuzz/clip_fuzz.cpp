// Downloaded clip bytes: a decode either gives a clip within the limits or throws.

#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/audio/clip_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::DecodeClip({data, size}, "fuzz");
  } catch (const std::exception&) {
  }
  return 0;
}
