/*
 * Turns pictures into PNG bytes and back. Encoding runs SDL2_image against a stream that grows a
 * vector in memory, and writing a file stores those finished bytes, so a failed encoding leaves an
 * existing file untouched. Reading loads the whole file before checking and decoding it.
 */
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

namespace {

// An SDL stream that appends whatever is written to `bytes` and frees itself when closed.
SDL_RWops* AppendingStream(std::vector<std::uint8_t>& bytes) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return nullptr;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &bytes;
  // The stream only grows at its end: size and seek answer -1 and read gives nothing, so it suits
  // a writer that goes straight through.
  stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
  stream->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1);
    const auto* from = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), from, from + size * count);
    // SDL expects the number of objects written, not bytes; fewer than `count` would mean an
    // error.
    return count;
  };
  stream->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return stream;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PixelData& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() < std::size_t(picture.width) * picture.height * 4) {
    throw IOException("no picture to encode");
  }
  // SDL2_image only reads the pixels.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  std::vector<std::uint8_t> bytes;
  SDL_RWops* stream = surface ? AppendingStream(bytes) : nullptr;
  // The final 1 makes SDL2_image close the stream, whose close function frees it, so it is not
  // freed here.
  const int result = stream ? IMG_SavePNG_RW(surface, stream, 1) : -1;
  SDL_FreeSurface(surface);
  if (result != 0) throw IOException(std::string("cannot encode a PNG: ") + IMG_GetError());
  return bytes;
}

void WritePng(const PixelData& picture, const std::string& path) {
  const std::vector<std::uint8_t> bytes = EncodePng(picture);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Flushing brings out errors of buffered writes, and a file that failed to open fails here too.
  if (!file.flush()) throw IOException("cannot write " + path);
}

PixelData ReadPng(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw IOException("cannot read " + path);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
  if (file.bad()) throw IOException("cannot read " + path);
  // The header is checked first so that a picture in another format is refused instead of decoded.
  if (ReadPictureHeader(bytes, path).format != PictureFormat::Png) {
    throw FormatException(path + " is not a PNG file");
  }
  return DecodePicture(bytes, path);
}

}  // namespace engine
