/*
 * Reads packaged bytes from a plain file, a folder or a zip archive behind one set of calls.
 * ReadLocation splits the location and hands a package member to ReadPackageMember, which picks
 * the folder or the archive. Member names pass through SafeMember before the file system or an
 * archive is asked for them, and the folder route also checks the resolved path.
 */
#include "engine/resources/package_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/exceptions.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/zip_archive.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string SafeMember(std::string_view member) {
  std::string why;
  std::optional<std::string> safe = NormalizeResourcePath(member, &why);
  if (!safe) throw ArgumentException("refused member '" + std::string(member) + "': " + why);
  return *safe;
}

// Compares whole path components, so /data/app holds /data/app/x but not /data/apple/x, which a
// plain string prefix test would let in.
bool IsInside(const fs::path& file, const fs::path& folder) {
  auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folderEnd == folder.end();
}

std::vector<std::uint8_t> ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOException(path.string() + ": cannot open");
  std::error_code ec;
  const std::uintmax_t length = fs::file_size(path, ec);
  if (ec) throw IOException(path.string() + ": " + ec.message());
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (length > ZipArchive::kMaxMemberBytes) throw IOException(path.string() + ": too large");
  std::vector<std::uint8_t> bytes(length);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
  if (static_cast<std::uintmax_t>(in.gcount()) != length) {
    throw IOException(path.string() + ": read short");
  }
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileInFolder(const std::string& folder,
                                                          std::string_view relative) {
  const std::string safe = SafeMember(relative);
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return std::nullopt;
  // Both paths are resolved before they are compared, since a link below the folder may lead out
  // of it. The weak form also accepts a path that does not exist, which then ends as nullopt.
  const fs::path file = fs::weakly_canonical(root / safe, ec);
  if (ec || !IsInside(file, root) || !fs::is_regular_file(file, ec)) return std::nullopt;
  return ReadWholeFile(file);
}

std::optional<std::vector<std::uint8_t>> ReadPackageMember(const std::string& package,
                                                           std::string_view member) {
  const std::string safe = SafeMember(member);
  std::error_code ec;
  if (fs::is_directory(package, ec)) return ReadFileInFolder(package, safe);
  std::unique_ptr<ZipArchive> archive = ZipArchive::OpenFile(package);
  if (!archive) return std::nullopt;
  return archive->Read(safe);
}

std::optional<PackageLocation> SplitLocation(std::string_view location) {
  // Later marks stay in the member: "a.zip!b!c" gives package "a.zip" and member "b!c".
  const std::size_t bang = location.find('!');
  if (bang == std::string_view::npos) return std::nullopt;
  return PackageLocation{std::string(location.substr(0, bang)),
                         std::string(location.substr(bang + 1))};
}

std::optional<std::vector<std::uint8_t>> ReadLocation(std::string_view location) {
  if (std::optional<PackageLocation> split = SplitLocation(location)) {
    return ReadPackageMember(split->package, split->member);
  }
  std::error_code ec;
  if (!fs::is_regular_file(location, ec)) return std::nullopt;
  return ReadWholeFile(location);
}

}  // namespace engine
