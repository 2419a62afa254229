#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Text carried in a PNG's tEXt chunks, which every decoder skips: how a picture made at build time
// brings along what its pixels cannot say (a sprite's border, for one), inside bundles too.

// The text of the first tEXt chunk named `keyword` before the pixel data; nullopt when there is
// none. Throws FormatException, naming `source`, for bytes that are not a PNG or whose chunks are
// cut before the pixel data.
std::optional<std::string> FindPngText(std::span<const std::uint8_t> png, std::string_view keyword,
                                       std::string_view source);

// The PNG with a tEXt chunk `keyword`/`text` right after its header chunk. Throws
// FormatException, naming `source`, for bytes that are not a PNG, and InvalidOperationException
// for a keyword that is empty, longer than 79 characters or not printable ASCII.
std::vector<std::uint8_t> WithPngText(std::span<const std::uint8_t> png, std::string_view keyword,
                                      std::string_view text, std::string_view source);

}  // namespace engine
