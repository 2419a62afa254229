#include "engine/resources/json_document.h"

#include <string>

#include "engine/platform/exceptions.h"

namespace engine {

nlohmann::json ParseAuthoredJson(std::span<const std::uint8_t> bytes, std::string_view source) {
  try {
    return nlohmann::json::parse(bytes.begin(), bytes.end());
  } catch (const nlohmann::json::parse_error& e) {
    throw FormatException(std::string(source) + ": malformed JSON at byte " +
                          std::to_string(e.byte) + ": " + e.what());
  }
}

}  // namespace engine
