/*
 * Turns the asset map into a JSON value and back, keeping absent texts distinct from empty ones.
 * Writing and reading share their key names only by spelling, so a key changed in ToJson must
 * change in FromJson too. Reading checks the shape of each value before converting it, and reports
 * a mismatch as engine::FormatException with the key in most messages.
 */
#include "resources/RAssetMapData.h"

#include "engine/platform/exceptions.h"

namespace {

using nlohmann::json;

// An absent text becomes null and "" stays "", so TextFromJson can restore exactly what was
// stored.
json TextToJson(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

// The key must be present even where null is allowed. The returned reference points into object
// and lives no longer than it.
const json& Member(const json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) {
    throw engine::FormatException(std::string("asset map: missing '") + key + "'");
  }
  return object.at(key);
}

std::optional<std::string> TextFromJson(const json& object, const char* key) {
  const json& value = Member(object, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) {
    throw engine::FormatException(std::string("asset map: '") + key + "' is not a text");
  }
  return value.get<std::string>();
}

const json& ListFromJson(const json& object, const char* key) {
  const json& value = Member(object, key);
  if (!value.is_array()) {
    throw engine::FormatException(std::string("asset map: '") + key + "' is not a list");
  }
  return value;
}

}  // namespace

json RAssetMapData::ToJson() const {
  // Made an array explicitly: a default json is null, which ListFromJson would reject when an
  // empty map is read back.
  json manifests = json::array();
  for (const PlatFormManiFestEntry& entry : maniFestList) {
    manifests.push_back({{"bundleBuildPath", TextToJson(entry.bundleBuildPath)},
                         {"bundleName", TextToJson(entry.bundleName)},
                         {"Dependencies", entry.Dependencies}});
  }
  json assets = json::array();
  for (const AssetMapEntry& entry : assetEntryList) {
    assets.push_back(
        {{"bundleName", TextToJson(entry.bundleName)}, {"assetName", TextToJson(entry.assetName)}});
  }
  return {{"maniFestList", std::move(manifests)}, {"assetEntryList", std::move(assets)}};
}

RAssetMapData RAssetMapData::FromJson(const json& value) {
  // Filled locally and returned only when complete, so a throw halfway hands the caller no partial
  // map.
  RAssetMapData data;
  for (const json& item : ListFromJson(value, "maniFestList")) {
    PlatFormManiFestEntry entry;
    entry.bundleBuildPath = TextFromJson(item, "bundleBuildPath");
    entry.bundleName = TextFromJson(item, "bundleName");
    for (const json& dependency : ListFromJson(item, "Dependencies")) {
      if (!dependency.is_string()) {
        throw engine::FormatException("asset map: a dependency is not a text");
      }
      entry.Dependencies.push_back(dependency.get<std::string>());
    }
    data.maniFestList.push_back(std::move(entry));
  }
  for (const json& item : ListFromJson(value, "assetEntryList")) {
    // Asset name first, then bundle name; both have the same type, so a swap would compile and
    // silently exchange them.
    data.assetEntryList.emplace_back(TextFromJson(item, "assetName"),
                                     TextFromJson(item, "bundleName"));
  }
  return data;
}
