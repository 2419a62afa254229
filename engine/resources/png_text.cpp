/*
 * Finds and inserts tEXt chunks by walking the raw chunk layout of a PNG, without decoding pixels.
 * Both entry points run CheckSignature first, so the code after it may count on at least 33 bytes
 * being there. The reader steps from chunk to chunk up to the pixel data; the writer copies the
 * picture and splices one finished chunk in behind the header.
 */
#include "engine/resources/png_text.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/platform/exceptions.h"

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Length, type and checksum around every chunk's data.
constexpr std::size_t kChunkFrame = 12;
// The header chunk carries 13 data bytes, so it ends at 8 + 12 + 13 = 33.
constexpr std::size_t kHeaderChunkEnd = kSignature.size() + kChunkFrame + 13;

[[noreturn]] void Refuse(std::string_view source, const std::string& why) {
  throw FormatException(std::string(source) + ": " + why);
}

// Does no bounds check: the caller makes sure that four bytes exist from `at` on.
std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

void AppendBigEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The size test must come first, since the comparisons after it read up to byte 15. The type sits
// at 12, after 8 signature bytes and the 4-byte length.
void CheckSignature(std::span<const std::uint8_t> png, std::string_view source) {
  if (png.size() < kHeaderChunkEnd ||
      !std::equal(kSignature.begin(), kSignature.end(), png.begin()) ||
      std::memcmp(&png[12], "IHDR", 4) != 0) {
    Refuse(source, "not a PNG with its header chunk first");
  }
}

bool ValidKeyword(std::string_view keyword) {
  return !keyword.empty() && keyword.size() <= 79 &&
         std::all_of(keyword.begin(), keyword.end(), [](char c) { return c > ' ' && c <= '~'; });
}

}  // namespace

std::optional<std::string> FindPngText(std::span<const std::uint8_t> png, std::string_view keyword,
                                       std::string_view source) {
  CheckSignature(png, source);
  std::size_t at = kSignature.size();
  while (true) {
    if (at + kChunkFrame > png.size()) Refuse(source, "PNG chunks cut before the pixel data");
    const std::size_t length = BigEndian32(png, at);
    const auto* type = reinterpret_cast<const char*>(&png[at + 4]);
    // Subtracting keeps the test free of overflow, and the check above keeps the difference from
    // going below zero. In a 100-byte file with `at` at 33, the data may hold at most 100 - 33 -
    // 12 = 55 bytes.
    if (length > png.size() - at - kChunkFrame) Refuse(source, "PNG chunk longer than the file");
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return std::nullopt;
    if (std::memcmp(type, "tEXt", 4) == 0) {
      std::string_view data(reinterpret_cast<const char*>(&png[at + 8]), length);
      std::size_t separator = data.find('\0');
      // Keyword and text are split at the first zero byte; a chunk without one is passed over.
      if (separator != std::string_view::npos && data.substr(0, separator) == keyword) {
        return std::string(data.substr(separator + 1));
      }
    }
    at += kChunkFrame + length;
  }
}

std::vector<std::uint8_t> WithPngText(std::span<const std::uint8_t> png, std::string_view keyword,
                                      std::string_view text, std::string_view source) {
  CheckSignature(png, source);
  if (!ValidKeyword(keyword)) {
    throw InvalidOperationException("PNG text keyword \"" + std::string(keyword) +
                                    "\" is not 1 to 79 printable characters without spaces");
  }
  // The chunk starts with its type because the checksum covers type and data, but not the length.
  std::vector<std::uint8_t> chunk = {'t', 'E', 'X', 't'};
  chunk.insert(chunk.end(), keyword.begin(), keyword.end());
  chunk.push_back(0);
  chunk.insert(chunk.end(), text.begin(), text.end());
  const auto checksum =
      static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));

  // Going in ahead of the other chunks, the new text is the one FindPngText returns, even if the
  // picture already has that keyword.
  std::vector<std::uint8_t> out(png.begin(), png.begin() + kHeaderChunkEnd);
  // The length leaves out the 4 type bytes: keyword "border" with text "1,2" gives 6 + 1 + 3 = 10.
  AppendBigEndian32(out, static_cast<std::uint32_t>(chunk.size() - 4));
  out.insert(out.end(), chunk.begin(), chunk.end());
  AppendBigEndian32(out, checksum);
  out.insert(out.end(), png.begin() + kHeaderChunkEnd, png.end());
  return out;
}

}  // namespace engine
