#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class RAssetMapData;

// Reads and writes the asset map file "resourceinfo" (one serialised RAssetMapData), kept in
// the streaming assets' platform folder.
class RAssetMapSerialize {
 public:
  RAssetMapSerialize() = delete;

  // Start-up read into the RAssetMap singleton. A missing file leaves the map as it is, silently;
  // an unreadable one is logged through LogManager::LogException; a file holding another kind of
  // object leaves it as it is, silently.
  static void Deserialize();
  // Reads the first "resourceinfo" found below <data path>/../<platform folder>.
  static void EditorDeserialize();
  // Build step: clears the platform folders below streaming assets, copies the map's bundles
  // into this platform's folder, writes the map there and clears the singleton. A failed copy
  // throws engine::IOException before the map is written.
  static void Serialize();

 private:
  static void Deserialize(const std::string& path);
  static std::optional<RAssetMapData> DeserializeWithBinary(std::span<const std::uint8_t> bytes);
  static std::string GetPathByResourceInfoName(const std::string& pakName);
  static std::vector<std::uint8_t> SerializeToBinary(const RAssetMapData& assetMap);
  static void SerializeToBinary(const std::string& path);
  static std::string GetFullName(const std::string& fileName);
};
