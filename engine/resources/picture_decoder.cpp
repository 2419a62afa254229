/*
 * Turns PNG and JPEG bytes into RGBA pixels, checking what the bytes declare before SDL_image sees
 * them. DecodePicture is the main path: encoded size, declared size, for a JPEG a walk to its scan
 * and a search for its end marker, then the loader and a copy into tightly packed rows.
 * ReadPictureHeader is the early part of that path and also works alone. Resizing and border
 * parsing are separate and work on plain values. Refused input leaves through Refuse as a
 * FormatException that starts with the source name.
 */
#include "engine/resources/picture_decoder.h"

// Sections: byte reading · PNG header · JPEG markers · decoding · resizing · sprite border ·
// asset decoders.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

// ---- byte reading -------------------------------------------------------------------------------

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};

[[noreturn]] void Refuse(std::string_view source, const std::string& why) {
  throw FormatException(std::string(source) + ": " + why);
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Does no bounds check: the caller must know that four bytes exist from `at`. Each byte is widened
// to unsigned first, because a shift by 24 in plain int could reach the sign bit.
std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Needs two bytes from `at`, checked by the caller. The bytes 0x01 0x2C give 300.
std::uint16_t BigEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// ---- PNG header ---------------------------------------------------------------------------------

// The IHDR chunk must come first: signature, length 13, "IHDR", width, height.
PictureHeader ReadPngHeader(std::span<const std::uint8_t> bytes, std::string_view source) {
  // Signature, chunk length, chunk type, width and height: 24 bytes, which covers each fixed
  // offset read below.
  constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 4 + 4;
  if (bytes.size() < kHeaderEnd) Refuse(source, "PNG cut before its IHDR chunk");
  if (BigEndian32(bytes, 8) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0) {
    Refuse(source, "PNG without an IHDR chunk first");
  }
  std::uint32_t width = BigEndian32(bytes, 16);
  std::uint32_t height = BigEndian32(bytes, 20);
  // The upper bound keeps both casts to int below from turning negative, which would slip under
  // the caller's maximum size.
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
    Refuse(source, "PNG declares an invalid size");
  }
  return {PictureFormat::Png, static_cast<int>(width), static_cast<int>(height)};
}

// ---- JPEG markers -------------------------------------------------------------------------------

struct JpegLayout {
  int width = 0;
  int height = 0;
  // Offset of the first byte after the first start-of-scan segment; 0 when the walk stopped at
  // the frame header.
  std::size_t scanStart = 0;
};

bool IsStartOfFrame(std::uint8_t marker) {
  // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// These markers stand alone. Reading a length after one would take the next marker's bytes for a
// size and throw the walk off.
bool HasNoLength(std::uint8_t marker) {
  return marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7);
}

// Walks the marker segments from the start to the first scan, reading the frame header on the
// way. With `untilScan` false it stops at the frame header.
JpegLayout WalkJpegMarkers(std::span<const std::uint8_t> bytes, std::string_view source,
                           bool untilScan) {
  JpegLayout layout;
  // Skips the two-byte start-of-image marker, which the caller has already matched as part of the
  // signature.
  std::size_t at = 2;
  while (true) {
    if (at >= bytes.size() || bytes[at] != 0xFF)
      Refuse(source, "JPEG cut or malformed before its scan");
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) Refuse(source, "JPEG cut before its scan");
    std::uint8_t marker = bytes[at++];
    if (HasNoLength(marker)) continue;
    if (marker == 0xD9) Refuse(source, "JPEG ends before its frame header");
    if (at + 2 > bytes.size()) Refuse(source, "JPEG cut inside a segment length");
    std::size_t length = BigEndian16(bytes, at);
    // The length counts its own two bytes, so 2 is the smallest valid value. With `at` at 20 and a
    // length of 17, the next marker is expected at 37. This check also covers the later reads
    // inside the segment.
    if (length < 2 || at + length > bytes.size()) Refuse(source, "JPEG cut inside a segment");
    if (marker == 0xDA) {
      if (layout.width == 0) Refuse(source, "JPEG scan before its frame header");
      layout.scanStart = at + length;
      return layout;
    }
    // A width of 0 doubles as "no frame header seen yet", which works because a declared width of
    // 0 is refused below. The first frame header therefore decides the size.
    if (IsStartOfFrame(marker) && layout.width == 0) {
      // Eight bytes hold the length (2), precision (1), height (2), width (2) and component count
      // (1), hence the offsets 3 and 5.
      if (length < 8) Refuse(source, "JPEG frame header too short");
      layout.height = BigEndian16(bytes, at + 3);
      layout.width = BigEndian16(bytes, at + 5);
      // A height of 0 is announced after the first scan, too late to check before decoding.
      if (layout.width == 0 || layout.height == 0) Refuse(source, "JPEG declares no size");
      if (!untilScan) return layout;
    }
    at += length;
  }
}

// Entropy-coded data escapes 0xFF, so FF D9 after the first scan can only be the real end.
bool HasImageEnd(std::span<const std::uint8_t> bytes, std::size_t scanStart) {
  // Starting at the scan keeps the end marker of a thumbnail embedded in an earlier segment from
  // counting. Writing the bound as `at + 1` avoids subtracting from a size that may be 0.
  for (std::size_t at = scanStart; at + 1 < bytes.size(); ++at) {
    if (bytes[at] == 0xFF && bytes[at + 1] == 0xD9) return true;
  }
  return false;
}

// ---- decoding -----------------------------------------------------------------------------------

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr LoadSurface(std::span<const std::uint8_t> bytes, PictureFormat format) {
  // SDL takes the length as an int, so a larger span could not be passed on correctly.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream) return nullptr;
  // Calling the loader for the detected format directly keeps SDL_image from probing its other
  // formats. These loaders leave the stream open, so it is closed here whether or not decoding
  // worked. The stream only borrows `bytes`.
  SurfacePtr surface(format == PictureFormat::Png ? IMG_LoadPNG_RW(stream)
                                                  : IMG_LoadJPG_RW(stream));
  SDL_RWclose(stream);
  return surface;
}

PixelData CopyRgba(SDL_Surface& surface, std::string_view source) {
  // RGBA32 means the byte order R, G, B, A in memory on either endianness, so the rows can be
  // copied as they are.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) Refuse(source, std::string("picture conversion failed: ") + SDL_GetError());
  PixelData picture{rgba->w, rgba->h, {}};
  const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
  picture.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba.get());
  const auto* rows = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    // SDL may pad its rows, so the source advances by pitch and the destination by exactly width *
    // 4.
    std::memcpy(&picture.rgba[y * rowBytes], rows + static_cast<std::size_t>(y) * rgba->pitch,
                rowBytes);
  }
  SDL_UnlockSurface(rgba.get());
  return picture;
}

const char* FormatName(PictureFormat format) {
  return format == PictureFormat::Png ? "PNG" : "JPEG";
}

// ---- resizing -----------------------------------------------------------------------------------

// Where a destination pixel centre falls in the source: the two neighbours and the weight of the
// second.
struct Tap {
  int first;
  int second;
  float weight;
};

// Shrinking 4 pixels to 2 puts destination 0 at 0.5 * 4 / 2 - 0.5 = 0.5, halfway between source 0
// and 1. Enlarging 2 to 4 puts it at -0.25, which the clamp moves to 0. The source size must be at
// least 1.
Tap TapFor(int destination, int destinationSize, int sourceSize) {
  float at = (static_cast<float>(destination) + 0.5f) * static_cast<float>(sourceSize) /
                 static_cast<float>(destinationSize) -
             0.5f;
  at = std::clamp(at, 0.0f, static_cast<float>(sourceSize - 1));
  int first = static_cast<int>(std::floor(at));
  // At the last source pixel both neighbours are that same pixel, so no read passes the edge.
  return {first, std::min(first + 1, sourceSize - 1), at - static_cast<float>(first)};
}

// ---- sprite border
// -------------------------------------------------------------------------------

// Four space-separated numbers and nothing else; nullopt otherwise.
std::optional<std::array<float, 4>> FourNumbers(std::string_view text) {
  std::array<float, 4> numbers{};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (float& number : numbers) {
    while (at < end && *at == ' ') ++at;
    // from_chars ignores the locale, so the decimal point is a dot everywhere, and it does not
    // skip spaces itself. It accepts "inf" and "nan", which ParseSpriteBorder turns away.
    auto [next, error] = std::from_chars(at, end, number);
    if (error != std::errc() || next == at) return std::nullopt;
    at = next;
  }
  while (at < end && *at == ' ') ++at;
  if (at != end) return std::nullopt;
  return numbers;
}

}  // namespace

PictureHeader ReadPictureHeader(std::span<const std::uint8_t> bytes, std::string_view source) {
  if (StartsWith(bytes, kPngSignature)) return ReadPngHeader(bytes, source);
  // The third signature byte already belongs to the next marker, which is where the walk begins.
  if (StartsWith(bytes, kJpegSignature)) {
    JpegLayout layout = WalkJpegMarkers(bytes, source, false);
    return {PictureFormat::Jpeg, layout.width, layout.height};
  }
  Refuse(source, "not a PNG or JPEG picture");
}

PixelData DecodePicture(std::span<const std::uint8_t> bytes, std::string_view source,
                        const PictureLimits& limits) {
  // The checks run from cheap to costly, and the pixel buffers are allocated only after the
  // declared size has passed the limits.
  if (bytes.size() > limits.maxEncodedBytes) {
    Refuse(source, "picture of " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                       std::to_string(limits.maxEncodedBytes));
  }
  PictureHeader header = ReadPictureHeader(bytes, source);
  if (header.width > limits.maxWidth || header.height > limits.maxHeight) {
    Refuse(source, std::string(FormatName(header.format)) + " declares " +
                       std::to_string(header.width) + " x " + std::to_string(header.height) +
                       ", over the limit of " + std::to_string(limits.maxWidth) + " x " +
                       std::to_string(limits.maxHeight));
  }
  if (header.format == PictureFormat::Jpeg) {
    // A second walk is needed because the header read stops at the frame header, before the scan
    // offset is known.
    JpegLayout layout = WalkJpegMarkers(bytes, source, true);
    // The JPEG library treats a cut stream as a warning and fills in the missing part, so a
    // successful load alone would not reveal it.
    if (!HasImageEnd(bytes, layout.scanStart)) Refuse(source, "JPEG cut: no end-of-image marker");
  }
  SurfacePtr surface = LoadSurface(bytes, header.format);
  if (!surface) {
    Refuse(source, std::string("undecodable ") + FormatName(header.format) + ": " + IMG_GetError());
  }
  // The limits were tested against the declared size, so the surface must match it for them to
  // hold for the pixels too.
  if (surface->w != header.width || surface->h != header.height) {
    Refuse(source,
           std::string(FormatName(header.format)) + " decoded to another size than declared");
  }
  return CopyRgba(*surface, source);
}

PixelData ResizeBilinear(const PixelData& picture, int width, int height) {
  PixelData resized{std::max(width, 0), std::max(height, 0), {}};
  // The zero fill is already the transparent black that an empty source returns.
  resized.rgba.assign(static_cast<std::size_t>(resized.width) * resized.height * 4, 0);
  if (picture.width <= 0 || picture.height <= 0 || resized.rgba.empty()) return resized;
  const auto pixel = [&](int x, int y, int channel) {
    return static_cast<float>(
        picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4 + channel]);
  };
  for (int y = 0; y < resized.height; ++y) {
    // The row tap depends only on y, so it is computed once per row and shared by its columns.
    Tap row = TapFor(y, resized.height, picture.height);
    for (int x = 0; x < resized.width; ++x) {
      Tap column = TapFor(x, resized.width, picture.width);
      std::uint8_t* out = &resized.rgba[(static_cast<std::size_t>(y) * resized.width + x) * 4];
      for (int channel = 0; channel < 4; ++channel) {
        float top = std::lerp(pixel(column.first, row.first, channel),
                              pixel(column.second, row.first, channel), column.weight);
        float bottom = std::lerp(pixel(column.first, row.second, channel),
                                 pixel(column.second, row.second, channel), column.weight);
        // Blending stays between the values blended, so the result fits 0 to 255 and the cast
        // cannot wrap. Rounding rather than truncating keeps the picture from darkening: 99.6
        // becomes 100.
        out[channel] = static_cast<std::uint8_t>(std::lround(std::lerp(top, bottom, row.weight)));
      }
    }
  }
  return resized;
}

void PreparePictureDecoding() {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

void EndPictureDecodingOnThisThread() {
  // SDL keeps each thread's error text until told, even for threads it did not start.
  SDL_TLSCleanup();
}

SpriteBorder ParseSpriteBorder(std::string_view text, int width, int height,
                               std::string_view source) {
  std::optional<std::array<float, 4>> numbers = FourNumbers(text);
  const std::string quoted = "sprite border \"" + std::string(text) + "\"";
  if (!numbers) Refuse(source, quoted + " is not four numbers \"LEFT BOTTOM RIGHT TOP\"");
  const auto [left, bottom, right, top] = *numbers;
  for (float edge : *numbers) {
    // The finite test is needed for NaN, which would pass both the negative test here and the fit
    // test below, as its comparisons are false.
    if (!std::isfinite(edge) || edge < 0)
      Refuse(source, quoted + " has a negative or endless edge");
  }
  // Edges may meet exactly: "4 2 4 6" fits a picture of 8 x 8 and leaves no middle, while "5 2 4
  // 6" is refused because 9 exceeds 8.
  if (left + right > static_cast<float>(width) || bottom + top > static_cast<float>(height)) {
    Refuse(source, quoted + " does not fit a picture of " + std::to_string(width) + " x " +
                       std::to_string(height));
  }
  return {left, bottom, right, top};
}

}  // namespace engine
