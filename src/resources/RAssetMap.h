#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TSingleton.h"
#include "resources/RAssetMapData.h"
// Users of the map also read it: the start-up step is RAssetMapSerialize::Deserialize().
#include "resources/RAssetMapSerialize.h"

namespace engine {
class AssetBundleManifest;
}  // namespace engine

// The map from resource paths to the asset bundles that hold them, and from bundles to the
// bundles they need. Filled once at start-up and read-only afterwards; the build step fills it
// through the adders. Names compare exactly. Main thread only.
class RAssetMap : public TSingleton<RAssetMap> {
 public:
  // The bundle of the first entry for the asset; "" when there is none.
  std::string GetBundelName(std::string_view assetName) const;
  // The list itself of the first manifest entry for the bundle (valid until the map changes);
  // nullptr when there is none.
  const std::vector<std::string>* GetAllDependencies(std::string_view bundleName) const;
  // "" when the bundle is unknown.
  std::string GetBundleBuildPath(std::string_view bundleName) const;
  // The distinct bundle names of the asset entries, in order of first appearance; an entry
  // without a bundle name names none.
  std::vector<std::string> GetAllBundleName() const;

  void Init(RAssetMapData data);
  const RAssetMapData& GetAssetMapData() const { return m_AssetMapData; }
  void Clear();

  // Build time: one manifest entry per bundle of the build, the first for a name staying.
  void AddManiFestEntry(const engine::AssetBundleManifest* mainFest,
                        const std::optional<std::string>& bundleBuildPath);
  // Build time: a known asset moves to the new entry's bundle.
  void AddAssetEntry(const RAssetMapData::AssetMapEntry& assetEntry);

 private:
  friend class TSingleton<RAssetMap>;
  RAssetMap() = default;

  const RAssetMapData::PlatFormManiFestEntry* FindManiFest(std::string_view bundleName) const;

  RAssetMapData m_AssetMapData;
};
