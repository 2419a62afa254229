#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Parses an authored JSON file; a malformed one throws FormatException naming the source and
// the byte where parsing stopped.
nlohmann::json ParseAuthoredJson(std::span<const std::uint8_t> bytes, std::string_view source);

}  // namespace engine
