/*
 * Keeps two flat lists, one of assets and one of bundle manifests, and answers each query by a
 * linear scan. The lists meet only in the bundle name: a caller turns an asset into a bundle name
 * through the asset list, then asks the manifest list for that bundle's dependencies or build
 * path. Nothing here checks that a bundle named by an asset has a manifest entry, so the queries
 * must cope with a miss.
 */
#include "resources/RAssetMap.h"

#include <algorithm>

#include "engine/resources/asset_bundle_build.h"
#include "log/LogManager.h"

using LogUtil::LogManager;

const RAssetMapData::PlatFormManiFestEntry* RAssetMap::FindManiFest(
    std::string_view bundleName) const {
  for (const RAssetMapData::PlatFormManiFestEntry& entry : m_AssetMapData.maniFestList) {
    // An entry without a bundle name matches no search, not even one for "", because an empty
    // optional never equals a text.
    if (entry.bundleName == bundleName) return &entry;
  }
  return nullptr;
}

std::string RAssetMap::GetBundelName(std::string_view assetName) const {
  for (const RAssetMapData::AssetMapEntry& entry : m_AssetMapData.assetEntryList) {
    // The scan ends at the first match even if that entry has no bundle name, so "" can mean
    // either an unknown asset or a known one without a bundle.
    if (entry.assetName == assetName) return entry.bundleName.value_or("");
  }
  return "";
}

const std::vector<std::string>* RAssetMap::GetAllDependencies(std::string_view bundleName) const {
  const RAssetMapData::PlatFormManiFestEntry* entry = FindManiFest(bundleName);
  return entry ? &entry->Dependencies : nullptr;
}

std::string RAssetMap::GetBundleBuildPath(std::string_view bundleName) const {
  const RAssetMapData::PlatFormManiFestEntry* entry = FindManiFest(bundleName);
  return entry ? entry->bundleBuildPath.value_or("") : "";
}

std::vector<std::string> RAssetMap::GetAllBundleName() const {
  std::vector<std::string> names;
  for (const RAssetMapData::AssetMapEntry& entry : m_AssetMapData.assetEntryList) {
    // Searching the result keeps first-appearance order, which a sorted set would lose: entries in
    // bundles b, a, b give {b, a}.
    if (entry.bundleName &&
        std::find(names.begin(), names.end(), *entry.bundleName) == names.end()) {
      names.push_back(*entry.bundleName);
    }
  }
  return names;
}

void RAssetMap::Init(RAssetMapData data) {
  m_AssetMapData = std::move(data);
}

void RAssetMap::Clear() {
  m_AssetMapData.maniFestList.clear();
  m_AssetMapData.assetEntryList.clear();
}

void RAssetMap::AddManiFestEntry(const engine::AssetBundleManifest* mainFest,
                                 const std::optional<std::string>& bundleBuildPath) {
  if (mainFest == nullptr) return;
  for (const std::string& bundleName : mainFest->GetAllAssetBundles()) {
    RAssetMapData::PlatFormManiFestEntry entry;
    entry.bundleBuildPath = bundleBuildPath;
    entry.bundleName = bundleName;
    LogManager::Log("AddManiFestEntry = " + bundleName + "  " + bundleBuildPath.value_or(""));
    // A name already listed keeps its first build path and dependencies: adding "ui" from "out1"
    // and then from "out2" leaves "out1". The log line above is written either way.
    if (FindManiFest(bundleName) != nullptr) continue;
    entry.Dependencies = mainFest->GetAllDependencies(bundleName);
    m_AssetMapData.maniFestList.push_back(std::move(entry));
  }
}

void RAssetMap::AddAssetEntry(const RAssetMapData::AssetMapEntry& assetEntry) {
  for (RAssetMapData::AssetMapEntry& entry : m_AssetMapData.assetEntryList) {
    if (entry.assetName == assetEntry.assetName) {
      // Overwriting in place keeps one entry per asset name and its position in the list, on which
      // the order of GetAllBundleName depends.
      entry = assetEntry;
      return;
    }
  }
  m_AssetMapData.assetEntryList.push_back(assetEntry);
}
