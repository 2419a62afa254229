/*
 * Carries the asset map between the RAssetMap singleton and its file in the platform folder of the
 * streaming assets. Reading goes from file bytes to a typed object, then to JSON, and hands the
 * finished data to Init; writing takes the same path backwards. Serialize works on what the
 * singleton holds, so the map must be filled before it runs, and it is empty afterwards.
 */
#include "resources/RAssetMapSerialize.h"

#include <filesystem>
#include <limits>

#include "core/Global.h"
#include "engine/platform/exceptions.h"
#include "engine/resources/typed_binary.h"
#include "log/LogManager.h"
#include "resources/RAssetMap.h"
#include "util/FileSystemErrors.h"
#include "util/FileUtils.h"
#include "util/PathUtils.h"
#include "util/ToolsFunctions.h"

using LogUtil::LogManager;

void RAssetMapSerialize::Deserialize() {
  Deserialize(GetFullName(Global::strResourceInfo));
}

void RAssetMapSerialize::Deserialize(const std::string& path) {
  std::optional<MemoryStream> stream = FileUtils::ReadFileByBytes(path);
  if (!stream) return;
  try {
    stream->SetPosition(0);
    const std::size_t length = stream->Length();
    // The largest accepted length is 2147483647 bytes; one more throws. The throw lands in the
    // catch below, so it is logged rather than passed to the caller.
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw engine::OverflowException(path + ": too long for an asset map");
    }
    std::vector<std::uint8_t> bytes(length);
    stream->Read(bytes);
    // Init runs only after the whole file has been decoded, so a failure at any earlier step
    // leaves the previous map in place.
    if (std::optional<RAssetMapData> data = DeserializeWithBinary(bytes)) {
      RAssetMap::Singleton()->Init(std::move(*data));
    }
  } catch (const std::exception& e) {
    LogManager::LogException(e);
  }
}

std::optional<RAssetMapData> RAssetMapSerialize::DeserializeWithBinary(
    std::span<const std::uint8_t> bytes) {
  engine::TypedObject object = engine::TypedBinary::Decode(bytes);
  // Checked before the value is read: another kind of object gives nullopt, while a map with a
  // malformed value throws from FromJson.
  if (object.typeName != RAssetMapData::kTypeName) return std::nullopt;
  return RAssetMapData::FromJson(object.value);
}

void RAssetMapSerialize::EditorDeserialize() {
  const std::string path = GetPathByResourceInfoName(Global::strResourceInfo);
  if (!path.empty() && std::filesystem::is_regular_file(path)) Deserialize(path);
}

std::string RAssetMapSerialize::GetPathByResourceInfoName(const std::string&) {
  const std::string directory =
      PathUtils::CombinePath(PathUtils::AssetsPath(), "/../", ToolsFunctions::GetPlatformDefines());
  if (!PathUtils::IsDirectory(directory)) return "";
  std::vector<std::string> found =
      PathUtils::GetFilesInDirectory(directory, Global::strResourceInfo, true);
  return found.empty() ? "" : found.front();
}

void RAssetMapSerialize::Serialize() {
  const std::string root = PathUtils::StreamingAssetsPath();
  // All three folders go, not just the current platform's, so no bundles from an earlier build for
  // another platform stay behind. This must come before the folder is created and filled below.
  for (const char* platform : {"Windows", "iOS", "Android"}) {
    PathUtils::DirectoryDelete(PathUtils::CombinePath(root, platform), true);
  }
  const std::string platformFolder =
      PathUtils::CombinePath(root, ToolsFunctions::GetPlatformDefines());
  PathUtils::DirectoryCreate(platformFolder, true);
  RAssetMap* map = RAssetMap::Singleton();
  for (const std::string& name : map->GetAllBundleName()) {
    const std::string buildPath = map->GetBundleBuildPath(name);
    // A bundle with no manifest entry or no build path gives "", and its name is then used as the
    // source path itself. With build path "out" and name "ui", the source is "ui" inside "out".
    const std::string source = buildPath.empty() ? name : PathUtils::CombinePath(buildPath, name);
    const std::string target =
        PathUtils::CombinePath(platformFolder, std::filesystem::path(source).filename().string());
    TranslateFileSystemErrors([&] {
      std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    });
  }
  // Written after the copies, so a failed copy leaves no map file naming missing bundles, and
  // before Clear, because it reads the singleton's data.
  SerializeToBinary(GetFullName(Global::strResourceInfo));
  map->Clear();
}

std::vector<std::uint8_t> RAssetMapSerialize::SerializeToBinary(const RAssetMapData& assetMap) {
  return engine::TypedBinary::Encode(RAssetMapData::kTypeName, assetMap.ToJson());
}

void RAssetMapSerialize::SerializeToBinary(const std::string& path) {
  // Without a singleton there is no map to store, and no file is written.
  if (!RAssetMap::Exists()) return;
  const std::vector<std::uint8_t> bytes =
      SerializeToBinary(RAssetMap::Singleton()->GetAssetMapData());
  FileUtils::WriteAllBytes(path, std::span<const std::uint8_t>(bytes));
}

std::string RAssetMapSerialize::GetFullName(const std::string& fileName) {
  return PathUtils::CombinePath(PathUtils::StreamingAssetsPath(),
                                ToolsFunctions::GetPlatformDefines(), fileName);
}
