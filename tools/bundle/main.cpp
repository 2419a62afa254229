// readingmap-bundle --resources DIR --bundles FILE --build-dir DIR --streaming-assets DIR
//                   [--generated DIR] [--package FILE]
//
// Builds the bundles the list names from the resource folder into the build folder, records
// them and their assets in the asset map, then gathers the bundles and writes "resourceinfo"
// into <streaming assets>/Android. That step first deletes the streaming-assets folders
// "Windows", "iOS" and "Android": give it a folder of its own. With --package, the streaming
// assets are also stored under "assets/" in a new zip file, as an application package holds
// them. --generated names what a build made for the resource folder (pictures, sounds), laid out
// the same way; its files stand in front of the folder's.

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bundle/BundleList.h"
#include "engine/platform/paths.h"
#include "engine/resources/asset_bundle_build.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/zip_archive.h"
#include "resources/RAssetMap.h"
#include "util/FileUtils.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: readingmap-bundle --resources DIR --bundles FILE --build-dir DIR "
    "--streaming-assets DIR [--generated DIR] [--package FILE]\n";

constexpr std::array<const char*, 4> kRequired = {"--resources", "--bundles", "--build-dir",
                                                  "--streaming-assets"};

// Options by name; nullopt unless they come in pairs, are known, and the required ones are there.
std::optional<std::map<std::string, std::string>> ParseOptions(int argc, char** argv) {
  if (argc % 2 == 0) return std::nullopt;
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name != "--package" && name != "--generated" &&
        std::find(kRequired.begin(), kRequired.end(), name) == kRequired.end()) {
      return std::nullopt;
    }
    options[name] = argv[i + 1];
  }
  for (const char* required : kRequired) {
    if (!options.contains(required)) return std::nullopt;
  }
  return options;
}

// The resource path an asset file is loaded by: its path without the extension.
std::string AssetPathOf(const std::string& file) {
  const std::string_view extension = engine::ExtensionOf(file);
  return extension.empty() ? file : file.substr(0, file.size() - extension.size() - 1);
}

void RecordMap(const engine::AssetBundleManifest& manifest,
               const std::vector<engine::AssetBundleBuild>& builds, const std::string& buildDir) {
  RAssetMap* map = RAssetMap::Singleton();
  map->Clear();
  map->AddManiFestEntry(&manifest, buildDir);
  for (const engine::AssetBundleBuild& build : builds) {
    for (const std::string& file : build.assetNames) {
      map->AddAssetEntry(RAssetMapData::AssetMapEntry(AssetPathOf(file), build.assetBundleName));
    }
  }
}

void WritePackage(const std::string& package, const fs::path& streamingAssets) {
  engine::ZipWriter writer(package);
  for (const fs::directory_entry& file : fs::recursive_directory_iterator(streamingAssets)) {
    if (!file.is_regular_file()) continue;
    std::optional<MemoryStream> bytes = FileUtils::ReadFileByBytesFromLocal(file.path().string());
    writer.Add("assets/" + fs::relative(file.path(), streamingAssets).generic_string(),
               bytes ? bytes->GetBuffer() : std::vector<std::uint8_t>());
  }
  writer.Close();
}

int Run(const std::map<std::string, std::string>& options) {
  std::vector<std::string> resources = {options.at("--resources")};
  if (auto generated = options.find("--generated"); generated != options.end()) {
    resources.insert(resources.begin(), generated->second);
  }
  const std::string buildDir = fs::absolute(options.at("--build-dir")).string();
  const std::string streamingAssets = fs::absolute(options.at("--streaming-assets")).string();
  // The tool's own log files go beside its output, not into the user's data.
  engine::Paths::SetPersistentDataPath(buildDir);
  engine::Paths::SetStreamingAssetsPath(streamingAssets);

  const std::vector<engine::AssetBundleBuild> builds =
      BundleList::Read(options.at("--bundles"), resources);
  const engine::AssetBundleManifest manifest =
      engine::BuildAssetBundles(buildDir, resources, builds);
  RecordMap(manifest, builds, buildDir);
  RAssetMapSerialize::Serialize();
  if (auto package = options.find("--package"); package != options.end()) {
    WritePackage(package->second, streamingAssets);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::map<std::string, std::string>> options = ParseOptions(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    return Run(*options);
  } catch (const std::exception& e) {
    std::cerr << "readingmap-bundle: " << e.what() << "\n";
    return 1;
  }
}
