#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads the application's packaged files. A package is a zip archive (the application package,
// a bundle) or, on a desktop, a folder laid out the same way. A location is a plain file path or
// "PACKAGE!MEMBER", which names MEMBER inside PACKAGE.
//
// Every read gives nullopt when there is nothing at that place and throws IOException when
// something is there but cannot be read. A member name that is not a safe relative path (see
// NormalizeResourcePath) throws ArgumentException before anything is touched.

// A file below `folder`; it must resolve (links followed) to a place inside the folder.
std::optional<std::vector<std::uint8_t>> ReadFileInFolder(const std::string& folder,
                                                          std::string_view relative);
std::optional<std::vector<std::uint8_t>> ReadPackageMember(const std::string& package,
                                                           std::string_view member);
std::optional<std::vector<std::uint8_t>> ReadLocation(std::string_view location);

// The package and member of "PACKAGE!MEMBER" (split at the first "!"); nullopt for a plain path.
struct PackageLocation {
  std::string package;
  std::string member;
};
std::optional<PackageLocation> SplitLocation(std::string_view location);

}  // namespace engine
