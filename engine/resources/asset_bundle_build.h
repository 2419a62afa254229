#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One bundle to build: its file name, its resource files and the bundles they need directly.
struct AssetBundleBuild {
  std::string assetBundleName;
  // Paths relative to the resource root, with extension ("Prefabs/UI/Main.json").
  std::vector<std::string> assetNames;
  std::vector<std::string> dependencies;
};

// What a build produced: the bundles in build order and, per bundle, every bundle it needs,
// directly or through another.
class AssetBundleManifest {
 public:
  explicit AssetBundleManifest(const std::vector<AssetBundleBuild>& builds);

  const std::vector<std::string>& GetAllAssetBundles() const { return bundles_; }
  // Deepest first (a bundle comes after the bundles it needs), each once, never the bundle
  // itself, even through a cycle; empty for an unknown name.
  std::vector<std::string> GetAllDependencies(std::string_view assetBundleName) const;

 private:
  std::vector<std::string> bundles_;
  std::map<std::string, std::vector<std::string>, std::less<>> direct_;
};

// Writes each bundle as a zip archive named after it into outputPath (created if missing),
// members under their resource paths, each read from the first of `resourceRoots` (folders) that
// has it. Throws ArgumentException for an unsafe or missing asset
// name, a bundle named twice or a dependency on no bundle of the build; IOException when
// writing fails.
AssetBundleManifest BuildAssetBundles(const std::string& outputPath,
                                      const std::vector<std::string>& resourceRoots,
                                      const std::vector<AssetBundleBuild>& builds);

}  // namespace engine
