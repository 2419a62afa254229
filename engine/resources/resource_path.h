#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Resource paths and archive member names come from data we do not control (server replies name
// pictures, archives are downloaded), so every one is checked before it touches a file or an
// archive. A safe path is relative, uses "/" only, and has no "..", no drive or scheme prefix
// (no ":" at all), no control characters. Empty and "." segments are dropped.
//
// The normalised path, or nullopt with the reason in `why` (when given).
std::optional<std::string> NormalizeResourcePath(std::string_view path, std::string* why = nullptr);

// The file name without folder and extension: "Prefabs/UI/Main.json" gives "Main".
std::string_view BareName(std::string_view path);
// What follows the file name's last ".", without it; empty when there is none.
std::string_view ExtensionOf(std::string_view path);

}  // namespace engine
