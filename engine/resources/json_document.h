#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Nesting of arrays and objects allowed in authored JSON files (templates, scene files,
// materials, shaders): far above anything authored, low enough that every reader that walks
// the tree recursively stays within the stack.
inline constexpr std::size_t kAuthoredJsonMaxDepth = 512;

// Parses JSON text whose arrays and objects nest at most `maxDepth` deep. Deeper text throws
// FormatException "<source>: nested deeper than <maxDepth> levels" without building the rest;
// text that is not JSON throws nlohmann::json::parse_error.
nlohmann::json ParseBoundedJson(std::string_view text, std::size_t maxDepth,
                                std::string_view source);

// The same for a CBOR payload; a malformed one throws nlohmann::json::parse_error.
nlohmann::json ReadBoundedCbor(std::span<const std::uint8_t> bytes, std::size_t maxDepth,
                               std::string_view source);

// Parses an authored JSON file nested at most kAuthoredJsonMaxDepth deep; a malformed or deeper
// one throws FormatException naming the source (and the byte where parsing stopped).
nlohmann::json ParseAuthoredJson(std::span<const std::uint8_t> bytes, std::string_view source);

}  // namespace engine
