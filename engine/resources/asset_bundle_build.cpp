/*
 * Writes each described bundle as a zip file and returns a manifest of their dependencies.
 * BuildAssetBundles checks all descriptions first, then WriteBundle collects each bundle's assets
 * from the resource roots. The manifest keeps only direct dependencies and works out the indirect
 * ones when asked.
 */
#include "engine/resources/asset_bundle_build.h"

#include <filesystem>
#include <set>

#include "engine/platform/exceptions.h"
#include "engine/resources/package_reader.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/zip_archive.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void CheckBuilds(const std::vector<AssetBundleBuild>& builds) {
  std::set<std::string, std::less<>> names;
  for (const AssetBundleBuild& build : builds) {
    std::string why;
    std::optional<std::string> safe = NormalizeResourcePath(build.assetBundleName, &why);
    // The name becomes a file directly in the output folder, so it must already be in normal form
    // and contain no slash.
    if (!safe || *safe != build.assetBundleName || safe->find('/') != std::string::npos) {
      throw ArgumentException("bundle name '" + build.assetBundleName + "' is not a file name");
    }
    if (build.assetNames.empty()) {
      throw ArgumentException("bundle '" + build.assetBundleName + "' holds no assets");
    }
    if (!names.insert(build.assetBundleName).second) {
      throw ArgumentException("bundle '" + build.assetBundleName + "' named twice");
    }
  }
  // A second pass, once all names are known, lets a bundle depend on one listed after it.
  for (const AssetBundleBuild& build : builds) {
    for (const std::string& dependency : build.dependencies) {
      if (!names.contains(dependency)) {
        throw ArgumentException("bundle '" + build.assetBundleName + "' needs unknown bundle '" +
                                dependency + "'");
      }
    }
  }
}

// The asset from the first root that has it.
std::optional<std::vector<std::uint8_t>> ReadFromRoots(const std::vector<std::string>& roots,
                                                       const std::string& asset) {
  // Root order is priority: an asset present in two roots is taken from the earlier one.
  for (const std::string& root : roots) {
    if (std::optional<std::vector<std::uint8_t>> bytes = ReadFileInFolder(root, asset))
      return bytes;
  }
  return std::nullopt;
}

void WriteBundle(const fs::path& file, const std::vector<std::string>& resourceRoots,
                 const AssetBundleBuild& build) {
  ZipWriter writer(file.string());
  for (const std::string& asset : build.assetNames) {
    std::string why;
    std::optional<std::string> safe = NormalizeResourcePath(asset, &why);
    if (!safe) throw ArgumentException("asset '" + asset + "': " + why);
    std::optional<std::vector<std::uint8_t>> bytes = ReadFromRoots(resourceRoots, *safe);
    // The message reads the first root, which relies on BuildAssetBundles having refused an empty
    // list.
    if (!bytes) throw ArgumentException("asset '" + asset + "' not found in " + resourceRoots[0]);
    // Stored under the normalized path, since AssetBundle refuses members whose names are not in
    // that form.
    writer.Add(*safe, std::move(*bytes));
  }
  writer.Close();
}

}  // namespace

AssetBundleManifest::AssetBundleManifest(const std::vector<AssetBundleBuild>& builds) {
  for (const AssetBundleBuild& build : builds) {
    bundles_.push_back(build.assetBundleName);
    direct_[build.assetBundleName] = build.dependencies;
  }
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(
    std::string_view assetBundleName) const {
  std::vector<std::string> ordered;
  // Starting with the asked bundle keeps it out of its own list even when dependencies form a
  // cycle.
  std::set<std::string, std::less<>> visited{std::string(assetBundleName)};
  // Post-order walk: a bundle joins the list once everything it needs is in it.
  auto visit = [&](const auto& self, std::string_view bundle) -> void {
    auto it = direct_.find(bundle);
    if (it == direct_.end()) return;
    for (const std::string& dependency : it->second) {
      if (!visited.insert(dependency).second) continue;
      self(self, dependency);
      ordered.push_back(dependency);
    }
  };
  visit(visit, assetBundleName);
  return ordered;
}

AssetBundleManifest BuildAssetBundles(const std::string& outputPath,
                                      const std::vector<std::string>& resourceRoots,
                                      const std::vector<AssetBundleBuild>& builds) {
  if (resourceRoots.empty()) throw ArgumentException("no resource folder to build bundles from");
  // Runs before the disk is touched, so a bad description leaves no folder or file behind.
  CheckBuilds(builds);
  std::error_code ec;
  fs::create_directories(outputPath, ec);
  if (ec) throw IOException(outputPath + ": " + ec.message());
  // Bundles are written in the given order; an exception from one ends the build with the earlier
  // files already written.
  for (const AssetBundleBuild& build : builds) {
    WriteBundle(fs::path(outputPath) / build.assetBundleName, resourceRoots, build);
  }
  return AssetBundleManifest(builds);
}

}  // namespace engine
