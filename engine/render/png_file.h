#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/texture.h"

namespace engine {

// The picture as the bytes of an RGBA PNG file, through SDL2_image. Throws IOException for an
// empty picture or a failed encoding. Any thread.
std::vector<std::uint8_t> EncodePng(const PixelData& picture);

// Writes the picture as an RGBA PNG file. Throws IOException naming the path.
void WritePng(const PixelData& picture, const std::string& path);

// Reads a PNG file (the picture decoder's size limits apply). Throws IOException when the file
// cannot be read, FormatException when it is not a PNG that decodes.
PixelData ReadPng(const std::string& path);

}  // namespace engine
