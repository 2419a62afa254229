#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// RGBA8 pixels, rows from the top; rgba holds width * height * 4 bytes. Shared by the textures
// and sprites made from it and never changed once shared.
struct PixelData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace engine
