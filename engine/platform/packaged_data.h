#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads a whole file of the application's read-only packaged data, addressed by URL. On a
// desktop only "file://" URLs (empty host or "localhost", percent-escapes decoded) whose file
// lies inside the streaming-assets or the application data folder are served; the check runs on
// the resolved path, so neither ".." nor a symbolic link leads outside. Anything else gives
// nullopt and, when `error` is given, a text saying why.
std::optional<std::vector<std::uint8_t>> ReadPackagedUrl(std::string_view url, std::string* error);

}  // namespace engine
