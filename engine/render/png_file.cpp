#include "engine/render/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/resources/picture_decoder.h"

namespace engine {

void WritePng(const PixelData& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() < std::size_t(picture.width) * picture.height * 4) {
    throw IOException("no picture to write to " + path);
  }
  // SDL2_image only reads the pixels.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  int result = surface ? IMG_SavePNG(surface, path.c_str()) : -1;
  SDL_FreeSurface(surface);
  if (result != 0) throw IOException("cannot write " + path + ": " + IMG_GetError());
}

PixelData ReadPng(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw IOException("cannot read " + path);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
  if (file.bad()) throw IOException("cannot read " + path);
  if (ReadPictureHeader(bytes, path).format != PictureFormat::Png) {
    throw FormatException(path + " is not a PNG file");
  }
  return DecodePicture(bytes, path);
}

}  // namespace engine
