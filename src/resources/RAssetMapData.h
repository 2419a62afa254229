#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The content of the asset map file: which bundle holds each asset, and which bundles each
// bundle needs. A text may be absent (std::nullopt), and stays so through the file.
class RAssetMapData {
 public:
  // The type name the file carries, so that no other serialised object passes for a map.
  inline static const std::string kTypeName = "RAssetMapData";

  class AssetMapEntry {
   public:
    AssetMapEntry() = default;
    // Note the order: the asset first.
    AssetMapEntry(std::optional<std::string> assetName, std::optional<std::string> bundleName)
        : bundleName(std::move(bundleName)), assetName(std::move(assetName)) {}

    bool operator==(const AssetMapEntry&) const = default;

    std::optional<std::string> bundleName;
    // The resource path the loaders are asked for, compared exactly.
    std::optional<std::string> assetName;
  };

  class PlatFormManiFestEntry {
   public:
    bool operator==(const PlatFormManiFestEntry&) const = default;

    std::optional<std::string> bundleBuildPath = "";
    std::optional<std::string> bundleName = "";
    // Every bundle this one needs, directly or through another.
    std::vector<std::string> Dependencies;
  };

  bool operator==(const RAssetMapData&) const = default;

  // The serialised value. FromJson throws engine::FormatException for a value of another shape.
  nlohmann::json ToJson() const;
  static RAssetMapData FromJson(const nlohmann::json& value);

  std::vector<PlatFormManiFestEntry> maniFestList;
  std::vector<AssetMapEntry> assetEntryList;
};
